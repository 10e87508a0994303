// The multiplication basecases on their own, for every digit width, at every length up to well
// past the Karatsuba thresholds, against GMP: whatever the thresholds, the basecases stay covered.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "numbers/kernel_mul.h"
#include "tests/unit/gmp_oracle.h"

namespace kestra::numbers::kernel {
namespace {

using testing::Mpz;

template <class Digit>
Mpz toMpz(const std::vector<Digit>& digits) {
  std::vector<std::uint16_t> words(digits.size() * sizeof(Digit) / 2);
  if (!words.empty()) std::memcpy(words.data(), digits.data(), words.size() * 2);
  return Mpz(words);
}

// Digit patterns: all ones makes every row and the doubling pass carry all the way.
enum class Pattern { Random, AllOnes, TopBitOnly, OnesThenZeros };

template <class Digit>
std::vector<Digit> makeDigits(std::mt19937_64& rng, std::size_t n, Pattern pattern) {
  std::vector<Digit> d(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (pattern) {
      case Pattern::Random: d[i] = Digit(rng()); break;
      case Pattern::AllOnes: d[i] = Digit(~Digit(0)); break;
      case Pattern::TopBitOnly: d[i] = Digit(Digit(1) << (kDigitBits<Digit> - 1)); break;
      case Pattern::OnesThenZeros: d[i] = i < n / 2 ? Digit(~Digit(0)) : Digit(i + 1 == n); break;
    }
  }
  return d;
}

template <class Digit>
class BasecaseTest : public ::testing::Test {};
using DigitTypes = ::testing::Types<std::uint16_t, std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(BasecaseTest, DigitTypes);

TYPED_TEST(BasecaseTest, SquareAndProductMatchGmpAtEveryLength) {
  using Digit = TypeParam;
  std::mt19937_64 rng(20261213);
  for (Pattern pattern : {Pattern::Random, Pattern::AllOnes, Pattern::TopBitOnly, Pattern::OnesThenZeros}) {
    for (std::size_t n = 1; n <= 100; ++n) {
      const std::vector<Digit> a = makeDigits<Digit>(rng, n, pattern);
      const std::vector<Digit> b = makeDigits<Digit>(rng, n, Pattern::Random);
      Mpz square, product;
      mpz_mul(square.get(), toMpz(a).get(), toMpz(a).get());
      mpz_mul(product.get(), toMpz(a).get(), toMpz(b).get());
      std::vector<Digit> r(2 * n), scratch(2 * n);
      sqrBasecase<Digit>(r, a, scratch);
      ASSERT_EQ(toMpz(r), square) << "square, " << n << " digits, pattern " << int(pattern);
      mulBasecase<Digit>(r, a, b);
      ASSERT_EQ(toMpz(r), product) << "product, " << n << " digits, pattern " << int(pattern);
    }
  }
}

}  // namespace
}  // namespace kestra::numbers::kernel
