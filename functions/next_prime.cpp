#include "functions/next_prime.h"

#include <array>

namespace kestra::functions {
namespace {

constexpr std::uint32_t kOneWord = 65536;
constexpr std::uint32_t kFirstLargePrime = 65537;
constexpr std::uint32_t kWindow = 256;
constexpr std::uint32_t kTableStepBack = 10;
constexpr std::uint32_t kLastWindowStart = 0x7FFFFFFF;  // 2 * (m0 + k) + 1 must stay below 2^32

/// The table search for one-word x below 65521: from entry x / 8, step back until the entry is
/// not above x, then forward to the first entry above it.
std::uint32_t nextPrimeFromTable(const PrimeTables& primes, std::uint32_t x) {
  std::uint32_t i = std::min<std::uint32_t>(x / 8, kSmallPrimeCount);
  while (primes.small(i) > x) i = i >= kTableStepBack ? i - kTableStepBack : 0;
  while (primes.small(i) <= x) ++i;
  return primes.small(i);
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
  return sieveNextPrime(primes, x);
}

}  // namespace kestra::functions
