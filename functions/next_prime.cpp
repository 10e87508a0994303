#include "functions/next_prime.h"

#include <array>
#include <bit>

namespace kestra::functions {
namespace {

constexpr std::uint32_t kOneWord = 65536;
constexpr std::uint32_t kFirstLargePrime = 65537;
constexpr std::uint32_t kWindow = 256;
constexpr std::uint32_t kTableStepBack = 10;
constexpr std::uint32_t kLastWindowStart = 0x7FFFFFFF;  // 2 * (m0 + k) + 1 must stay below 2^32
// From here on the window sieve leaves exactly the primes: a candidate it leaves is composite only
// if its least prime factor p is not sieved, which needs p (p - 1) > 2 m0 while p^2 <= 2 m0 + 511,
// so p < 511 and m0 < 130305. Above that a direct search with a primality test gives the same
// result, much faster.
constexpr std::uint32_t kSieveExactFrom = 262144;  // m0 = 131072

/// The table search for one-word x below 65521: from entry x / 8, step back until the entry is
/// not above x, then forward to the first entry above it.
std::uint32_t nextPrimeFromTable(const PrimeTables& primes, std::uint32_t x) {
  std::uint32_t i = std::min<std::uint32_t>(x / 8, kSmallPrimeCount);
  while (primes.small(i) > x) i = i >= kTableStepBack ? i - kTableStepBack : 0;
  while (primes.small(i) <= x) ++i;
  return primes.small(i);
}

/// Odd n < 2^32 in Montgomery's form with R = 2^32: products reduce without a division.
class Montgomery32 {
 public:
  explicit Montgomery32(std::uint32_t n) : n_(n) {
    // n^-1 mod 2^32 by Newton's iteration from n itself, right to 3 bits for an odd n.
    inverse_ = n;
    for (int i = 0; i < 4; ++i) inverse_ *= 2 - n * inverse_;
    one_ = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % n);
    square_ = static_cast<std::uint32_t>(std::uint64_t{one_} * one_ % n);
  }
  std::uint32_t one() const { return one_; }
  std::uint32_t minusOne() const { return n_ - one_; }
  std::uint32_t from(std::uint32_t a) const { return multiply(a % n_, square_); }
  /// a * b / R mod n; the low halves of a * b and m * n agree, so the quotient is a difference
  /// of high halves.
  std::uint32_t multiply(std::uint32_t a, std::uint32_t b) const {
    const std::uint64_t t = std::uint64_t{a} * b;
    const std::uint32_t m = static_cast<std::uint32_t>(t) * inverse_;
    const std::int64_t r = static_cast<std::int64_t>(t >> 32) - static_cast<std::int64_t>((std::uint64_t{m} * n_) >> 32);
    return static_cast<std::uint32_t>(r < 0 ? r + n_ : r);
  }

 private:
  std::uint32_t n_;
  std::uint32_t inverse_;
  std::uint32_t one_;
  std::uint32_t square_;
};

/// Miller-Rabin's strong probable-prime test of odd n > a to base a.
bool strongProbablePrime(const Montgomery32& mont, std::uint32_t n, std::uint32_t a) {
  std::uint32_t d = n - 1;
  const int s = std::countr_zero(d);
  d >>= s;
  const std::uint32_t base = mont.from(a);
  std::uint32_t x = mont.one();
  for (std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(d)); bit != 0; bit >>= 1) {
    x = mont.multiply(x, x);
    if (d & bit) x = mont.multiply(x, base);
  }
  if (x == mont.one() || x == mont.minusOne()) return true;
  for (int i = 1; i < s; ++i) {
    x = mont.multiply(x, x);
    if (x == mont.minusOne()) return true;
  }
  return false;
}

template <std::uint32_t... P>
bool hasSmallFactor(std::uint32_t n) {
  return ((n % P == 0) || ...);
}

/// Primality of an odd n above 61 and below 2^32: trial division by the primes up to 61, then
/// Miller-Rabin to the bases 2, 7 and 61, which no odd composite below 4 759 123 141 passes.
bool isPrime(std::uint32_t n) {
  if (hasSmallFactor<3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61>(n)) return false;
  const Montgomery32 mont(n);
  return strongProbablePrime(mont, n, 2) && strongProbablePrime(mont, n, 7) && strongProbablePrime(mont, n, 61);
}

/// The least prime above x, or 0 at 2^32 and beyond.
std::uint32_t nextPrimeByTest(std::uint32_t x) {
  for (std::uint64_t c = (std::uint64_t{x} + 1) | 1; c <= 0xFFFFFFFF; c += 2) {
    if (isPrime(static_cast<std::uint32_t>(c))) return static_cast<std::uint32_t>(c);
  }
  return 0;
}

}  // namespace

std::uint32_t sieveNextPrime(const PrimeTables& primes, std::uint32_t x) {
  std::uint32_t m0 = (x + 1) / 2;
  for (;;) {
    std::array<bool, kWindow> marked{};
    for (std::uint32_t i = 2; i <= kSmallPrimeCount; ++i) {
      const std::uint32_t p = primes.small(i);
      const std::uint32_t q = m0 / p;
      const std::uint32_t r = m0 % p;
      const std::uint32_t half = (p - 1) / 2;
      if (q < kOneWord && half > q) break;
      for (std::uint32_t k = r <= half ? half - r : half - r + p; k < kWindow; k += p) marked[k] = true;
    }
    for (std::uint32_t k = 0; k < kWindow; ++k) {
      if (!marked[k]) return m0 + k <= kLastWindowStart ? 2 * (m0 + k) + 1 : 0;
    }
    if (m0 > kLastWindowStart - kWindow) return 0;
    m0 += kWindow;
  }
}

std::uint32_t nextPrime(const PrimeTables& primes, std::uint32_t x) {
  if (x == 0) return 2;
  if (x < kOneWord) return x >= kLargestSmallPrime ? kFirstLargePrime : nextPrimeFromTable(primes, x);
  if (x == 0xFFFFFFFF) return 0;
  return x >= kSieveExactFrom ? nextPrimeByTest(x) : sieveNextPrime(primes, x);
}

}  // namespace kestra::functions
