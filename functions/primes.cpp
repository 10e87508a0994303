// The prime functions: prm(, nxtprm(, prmdiv(, eul( and moeb(, all driven by the prime tables.
#include <array>

#include "functions/arguments.h"
#include "functions/integer_part.h"
#include "functions/next_prime.h"
#include "functions/number_theory.h"
#include "functions/prime_tables.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::ValueRef;

constexpr std::uint16_t kLastPrimeIndex = kSmallPrimeCount + kLargePrimeCount;
constexpr std::uint32_t kOneWord = 65536;

/// Replaces the top value by a non-negative integer of up to 64 bits.
void returnMagnitude(Machine& m, std::uint64_t value) { numbers::storeMagnitude64(numbers::topValue(m), value, false); }

/// Remainder of a multi-word magnitude divided by p < 2^17, two words at a time.
std::uint32_t remainderOf(mag::ConstWordSpan a, std::uint32_t p) {
  std::uint64_t r = 0;
  std::size_t i = a.size();
  if (i % 2 == 1) r = a[--i] % p;
  while (i > 0) {
    i -= 2;
    r = ((r << 32) | (std::uint64_t{a[i + 1]} << 16) | a[i]) % p;
  }
  return static_cast<std::uint32_t>(r);
}

/// Least prime divisor of n < 2^32 (n > 3), or n itself when it is prime.
std::uint32_t leastDivisorOfSmall(const PrimeTables& primes, std::uint32_t n) {
  for (std::uint32_t i = 1; i <= kSmallPrimeCount; ++i) {
    const std::uint32_t p = primes.small(i);
    if (n % p == 0) return p;
    if (n / p < p) return n;
  }
  return n;
}

/// Least prime divisor below 131072 of a magnitude of three or more words, or 0 when there is
/// none; Msg::IllegalParameter when none below 65536 divides a value of the word limit.
std::uint32_t leastDivisorOfLong(Machine& m, const PrimeTables& primes, mag::ConstWordSpan n) {
  for (std::uint32_t i = 1; i <= kSmallPrimeCount; ++i) {
    const std::uint32_t p = primes.small(i);
    if (remainderOf(n, p) == 0) return p;
  }
  if (n.size() >= m.config.wordLimit) raise(Msg::IllegalParameter);
  for (std::uint32_t i = 0; i < kLargePrimeCount; ++i) {
    const std::uint32_t p = primes.large(i);
    if (remainderOf(n, p) == 0) return p;
  }
  return 0;
}

/// The argument of eul( and moeb(: a positive integer of one or two words.
std::uint32_t readArithmeticArgument(Machine& m) {
  readLastArgument(m);
  const ConstValueRef v = numbers::topValue(m);
  const std::uint16_t h = v.header();
  if (h != numbers::makeHeader(numbers::Type::Integer, 1) && h != numbers::makeHeader(numbers::Type::Integer, 2)) {
    raise(Msg::IllegalParameter);
  }
  return static_cast<std::uint32_t>(numbers::smallIntegerValue(v));
}

/// Calls `onPrime(p, exponent)` for each prime power of the factorisation of n, by trial
/// division with the small-prime table.
template <class OnPrime>
void factorize(const PrimeTables& primes, std::uint32_t n, OnPrime onPrime) {
  for (std::uint32_t i = 1; i <= kSmallPrimeCount && n > 1; ++i) {
    const std::uint32_t p = primes.small(i);
    if (n % p != 0) {
      if (n / p < p) break;
      continue;
    }
    unsigned exponent = 0;
    while (n % p == 0) {
      n /= p;
      ++exponent;
    }
    if (!onPrime(p, exponent)) return;
  }
  if (n > 1) onPrime(n, 1);
}

}  // namespace

void execPrm(Machine& m) {
  const std::uint16_t n = readWordArgument(m, true);
  if (n > kLastPrimeIndex) raise(Msg::IllegalParameter);
  const PrimeTables primes(m);
  std::uint32_t p = 1;
  if (n >= 1 && n <= kSmallPrimeCount) p = primes.small(n);
  if (n > kSmallPrimeCount) p = primes.large(n - kSmallPrimeCount - 1u);
  numbers::storeMagnitude64(numbers::valueAt(m, numbers::pushSlot(m)), p, false);
}

void execNxtprm(Machine& m) {
  readLastArgument(m);
  static ScratchNumber x;
  integerPartOf(m, numbers::topValue(m), x);
  std::uint64_t result = 0;
  if (x.length <= 2) {
    const auto value = static_cast<std::uint32_t>(x.length == 0 ? 0 : (x.length == 1 ? x.words[0] : x.words[0] | (std::uint32_t{x.words[1]} << 16)));
    result = nextPrime(PrimeTables(m), value);
  }
  returnMagnitude(m, result);
}

void execPrmdiv(Machine& m) {
  readLastArgument(m);
  const ConstValueRef v = numbers::topValue(m);
  requireInteger(v);
  const PrimeTables primes(m);
  std::uint64_t result = 0;
  if (v.length() <= 2) {
    const auto n = static_cast<std::uint32_t>(v.isZero() ? 0 : (v.negative() ? -numbers::smallIntegerValue(v) : numbers::smallIntegerValue(v)));
    result = n <= 3 ? n : leastDivisorOfSmall(primes, n);
  } else {
    const mag::ConstWordSpan n = numbers::magnitudeOf(v);
    result = leastDivisorOfLong(m, primes, n);
    // Below 131072^2 = 2^34 a number without a prime divisor below 131072 is prime.
    if (result == 0 && n.size() == 3 && n[2] < 4) {
      const ValueRef top = numbers::topValue(m);
      top.setHeader(static_cast<std::uint16_t>(top.header() & ~numbers::kSignBit));
      return;
    }
  }
  returnMagnitude(m, result);
}

void execEul(Machine& m) {
  std::uint32_t phi = 1;
  factorize(PrimeTables(m), readArithmeticArgument(m), [&](std::uint32_t p, unsigned exponent) {
    phi *= p - 1;
    for (unsigned i = 1; i < exponent; ++i) phi *= p;
    return true;
  });
  returnMagnitude(m, phi);
}

void execMoeb(Machine& m) {
  int mu = 1;
  factorize(PrimeTables(m), readArithmeticArgument(m), [&](std::uint32_t, unsigned exponent) {
    mu = exponent > 1 ? 0 : -mu;
    return mu != 0;
  });
  numbers::storeSmallInteger(numbers::topValue(m), mu);
}

}  // namespace kestra::functions
