// !( / factorial( and combi(: products of consecutive one-word factors.
#include <array>
#include <cmath>

#include "functions/arguments.h"
#include "functions/consecutive_product.h"
#include "functions/number_theory.h"
#include "functions/scratch_number.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"

namespace kestra::functions {
namespace {

/// The largest n whose n! fits `wordLimit` words (1014 for 542 words, 1487 for 846).
std::uint32_t factorialLimit(std::size_t wordLimit) {
  // bits accumulates log2((n+1)!), and floor(bits/16)+1 is the number of 16-bit words it needs.
  // The loop stops at the first n whose successor's factorial would pass wordLimit. Floating-point
  // rounding decides borderline cases.
  double bits = 0;
  std::uint32_t n = 1;
  for (;;) {
    bits += std::log2(static_cast<double>(n + 1));
    if (static_cast<std::size_t>(bits / 16) + 1 > wordLimit) return n;
    ++n;
  }
}

std::uint32_t cachedFactorialLimit(std::size_t wordLimit) {
  // The limit is recomputed only when the word limit differs from the one it was last computed
  // for.
  static std::size_t forLimit = 0;
  static std::uint32_t limit = 0;
  if (forLimit != wordLimit) {
    limit = factorialLimit(wordLimit);
    forLimit = wordLimit;
  }
  return limit;
}

}  // namespace

// Consecutive factors are gathered into one 64-bit multiplier, so each pass over x takes several
// of them.
void multiplyRange(ScratchNumber& x, std::uint32_t from, std::uint32_t to) {
  // When from > to, the product is empty and x stays 1, so 0! and 1! both give 1.
  x.assign(std::uint64_t{1});
  std::uint64_t chunk = 1;
  for (std::uint64_t f = from; f <= to; ++f) {
    // The check is made before multiplying, so chunk never wraps. It is flushed into x whenever
    // the next factor would push it past 64 bits.
    if (chunk > UINT64_MAX / f) {
      x.length = mag::multiplySmall(x.room(), x.view(), chunk);
      chunk = 1;
    }
    chunk *= f;
  }
  x.length = mag::multiplySmall(x.room(), x.view(), chunk);
}

void execFactorial(Machine& m) {
  const std::uint16_t n = readWordArgument(m, true);
  if (n > cachedFactorialLimit(m.config.wordLimit)) raise(Msg::IllegalParameter);
  static ScratchNumber x;
  multiplyRange(x, 2, n);
  storeInteger(numbers::valueAt(m, numbers::pushSlot(m)), x);
}

void execCombi(Machine& m) {
  const std::uint16_t n = readWordArgument(m, false);
  const std::uint16_t r = readWordArgument(m, true);
  if (r > n) raise(Msg::IllegalParameter);
  // Because C(n, r) = C(n, n-r), only the shorter range is multiplied. For n = 10 and r = 8, k =
  // 2: the numerator is 9·10 = 90, the denominator is 2, and the quotient is 45.
  const std::uint32_t k = std::min<std::uint32_t>(r, n - r);
  if (k > cachedFactorialLimit(m.config.wordLimit)) raise(Msg::Overflow);
  static ScratchNumber numerator, denominator, quotient;
  multiplyRange(numerator, n - k + 1, n);
  multiplyRange(denominator, 2, k);
  quotient.length = mag::divide(quotient.room(), denominator.room(), numerator.view(), denominator.view()).quotient;
  storeInteger(numbers::valueAt(m, numbers::pushSlot(m)), quotient);
}

}  // namespace kestra::functions
