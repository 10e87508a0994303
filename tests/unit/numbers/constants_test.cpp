// The generated constants file against independent computations (other formulas, computed with
// GMP), published decimal digits, and a sieve.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/build_config.h"
#include "numbers/kernel_constants.h"
#include "numbers/magnitude.h"
#include "platform/host_files.h"
#include "shell/startup.h"
#include "tests/unit/gmp_oracle.h"

namespace kestra::numbers {
namespace {

// Each constant is stored as 551 words: one integer word, then 550 fraction words. Computations
// carry 8 more guard words that are shifted away at the end, so the series' truncation errors stay
// below the compared words.
constexpr std::size_t kStoredFractionWords = 550;
constexpr std::size_t kConstantWords = kStoredFractionWords + 1;
constexpr std::size_t kCheckGuardWords = 8;

// Slot index of each constant in the file (1102 bytes each).
enum Slot { kPi = 0, kE = 1, kLn2 = 3, kAtanHalf = 4, kAtanQuarter = 5, kGamma = 6 };

// Tries the executable's folder, then its parent. Returns an empty vector when neither file opens,
// which SetUp then reports.
std::vector<unsigned char> loadImage() {
  const std::string dir = platform::executableDirectory();
  for (const std::string& path : {dir + "ZQCONST7.DAT", dir + "../ZQCONST7.DAT"}) {
    std::ifstream in(path, std::ios::binary);
    if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return {};
}

// Loaded once and kept for every test, so wordAt never reopens the file.
const std::vector<unsigned char>& image() {
  static const std::vector<unsigned char> bytes = loadImage();
  return bytes;
}

// Words are little-endian: the low byte comes first.
std::uint16_t wordAt(std::size_t byteOffset) {
  return std::uint16_t(image()[byteOffset] | (image()[byteOffset + 1] << 8));
}

using testing::Mpz;

/// The stored constant as an integer: its value times 65536^550.
void storedConstant(Mpz& out, Slot slot) {
  mpz_set_ui(out.get(), 0);
  // Walks from the top word down, shifting 16 bits before each add, so word 550 ends up most
  // significant and word 0 least.
  for (std::size_t i = kConstantWords; i-- > 0;) {
    mpz_mul_2exp(out.get(), out.get(), 16);
    mpz_add_ui(out.get(), out.get(), wordAt(std::size_t(slot) * kConstantWords * 2 + 2 * i));
  }
}

// --- Independent values, scaled by 2^gScaleBits ---------------------------------------------------

unsigned long gScaleBits = 0;

// Reads gScaleBits, so independentValue must set it before any computation runs.
void one(Mpz& out) {
  mpz_set_ui(out.get(), 1);
  mpz_mul_2exp(out.get(), out.get(), gScaleBits);
}

/// sum (+/-)1 / ((2i + 1) k^(2i + 1)): atan(1/k), or atanh(1/k) when `hyperbolic`.
void arctanInverse(Mpz& out, unsigned long k, bool hyperbolic) {
  // power holds 2^S / k^(2i+1) and is divided by k² each step; the loop ends once it truncates to
  // zero. For k = 2 the first term is 2^S/2, and the second, subtracted, is 2^S/8/3 = 2^S/24.
  Mpz power, term;
  one(power);
  mpz_tdiv_q_ui(power.get(), power.get(), k);
  mpz_set_ui(out.get(), 0);
  for (unsigned long i = 0; mpz_sgn(power.get()) != 0; ++i) {
    mpz_tdiv_q_ui(term.get(), power.get(), 2 * i + 1);
    if (hyperbolic || i % 2 == 0) {
      mpz_add(out.get(), out.get(), term.get());
    } else {
      mpz_sub(out.get(), out.get(), term.get());
    }
    mpz_tdiv_q_ui(power.get(), power.get(), k * k);
  }
}

/// A sum of c * atan(1/k) (or atanh) terms.
void arctanCombination(Mpz& out, std::initializer_list<std::pair<long, unsigned long>> terms, bool hyperbolic) {
  Mpz t;
  mpz_set_ui(out.get(), 0);
  for (const auto& [c, k] : terms) {
    arctanInverse(t, k, hyperbolic);
    mpz_mul_si(t.get(), t.get(), c);
    mpz_add(out.get(), out.get(), t.get());
  }
}

/// The independent value of a constant truncated to `fractionWords` fraction words.
void independentValue(Mpz& out, void (*compute)(Mpz&), std::size_t fractionWords) {
  // For the stored case the scale is 16·(550 + 8) bits. The guard words are shifted off after the
  // sum, which leaves the value truncated to fractionWords words.
  gScaleBits = 16 * (fractionWords + kCheckGuardWords);
  compute(out);
  mpz_tdiv_q_2exp(out.get(), out.get(), 16 * kCheckGuardWords);
}

/// pi = 48 atan(1/18) + 32 atan(1/57) - 20 atan(1/239) (Gauss).
void piGauss(Mpz& out) { arctanCombination(out, {{48, 18}, {32, 57}, {-20, 239}}, false); }

/// ln 2 = 18 atanh(1/26) - 2 atanh(1/4801) + 8 atanh(1/8749).
void ln2Machin(Mpz& out) { arctanCombination(out, {{18, 26}, {-2, 4801}, {8, 8749}}, true); }

/// e = sum (2k + 2) / (2k + 1)! (Brothers).
void eBrothers(Mpz& out) {
  Mpz f, term;
  one(f);
  mpz_set_ui(out.get(), 0);
  // f holds 2^S/(2k+1)!. It starts at 2^S for k = 0, giving the term 2·2^S, and is then divided by
  // 2·3 to give 2^S/3!, whose term is 4·2^S/3!.
  for (unsigned long k = 0; mpz_sgn(f.get()) != 0; ++k) {
    mpz_mul_ui(term.get(), f.get(), 2 * k + 2);
    mpz_add(out.get(), out.get(), term.get());
    mpz_tdiv_q_ui(f.get(), f.get(), (2 * k + 2) * (2 * k + 3));
  }
}

/// Euler's constant by Brent and McMillan with n = 2^12 (the generator uses another n).
void gammaBrentMcMillan(Mpz& out) {
  constexpr unsigned kLogN = 12;
  Mpz a, b, u, v;
  // a starts at -12·ln 2 and b at 1, both scaled by 2^S; u and v start as copies and accumulate
  // them.
  ln2Machin(a);
  mpz_mul_si(a.get(), a.get(), -long(kLogN));
  one(b);
  mpz_set(u.get(), a.get());
  mpz_set(v.get(), b.get());
  // Each step multiplies b by 2^24/k² and sets a to (a·2^24/k + b)/k. The loop condition requires
  // both a and b to have truncated to zero before it stops.
  for (unsigned long k = 1; mpz_sgn(b.get()) != 0 || mpz_sgn(a.get()) != 0; ++k) {
    mpz_mul_2exp(b.get(), b.get(), 2 * kLogN);
    mpz_tdiv_q_ui(b.get(), b.get(), k * k);
    mpz_mul_2exp(a.get(), a.get(), 2 * kLogN);
    mpz_tdiv_q_ui(a.get(), a.get(), k);
    mpz_add(a.get(), a.get(), b.get());
    mpz_tdiv_q_ui(a.get(), a.get(), k);
    mpz_add(u.get(), u.get(), a.get());
    mpz_add(v.get(), v.get(), b.get());
  }
  // u and v carry the same scale, so u/v is unscaled; shifting u up by gScaleBits first keeps the
  // quotient scaled.
  mpz_mul_2exp(u.get(), u.get(), gScaleBits);
  mpz_tdiv_q(out.get(), u.get(), v.get());
}

struct ConstantCase {
  const char* name;
  Slot slot;
  Constant constant;
  void (*compute)(Mpz&);
  const char* publishedDigits;  // the first 50 decimals, or nullptr
};

const ConstantCase kConstants[] = {
    {"pi", kPi, Constant::Pi, piGauss, "3.14159265358979323846264338327950288419716939937510"},
    {"e", kE, Constant::E, eBrothers, "2.71828182845904523536028747135266249775724709369995"},
    {"ln 2", kLn2, Constant::Ln2, ln2Machin, "0.69314718055994530941723212145817656807550013436025"},
    {"atan(1/2)", kAtanHalf, Constant::AtanHalf, [](Mpz& out) { arctanCombination(out, {{1, 3}, {1, 7}}, false); }, nullptr},
    {"atan(1/4)", kAtanQuarter, Constant::AtanQuarter, [](Mpz& out) { arctanCombination(out, {{1, 5}, {1, 21}}, false); }, nullptr},
    {"Euler's constant", kGamma, Constant::EulerGamma, gammaBrentMcMillan, "0.57721566490153286060651209008240243104215933593992"},
};

class ConstantsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test reads from an empty image.
    ASSERT_FALSE(image().empty()) << "ZQCONST7.DAT not found next to the test program or one folder up";
  }
};

TEST_F(ConstantsFile, PassesTheStartUpCheckWithItsExactLayout) {
  // The exact size and a few words at fixed offsets pin down the layout that the start-up check
  // accepts.
  EXPECT_EQ(image().size(), 32222u);
  EXPECT_TRUE(constantsImageValid(image()));
  EXPECT_EQ(wordAt(0x1E24), 2);
  EXPECT_EQ(wordAt(0x513E), 65521);
  EXPECT_EQ(wordAt(0x5140), 0);
  EXPECT_EQ(wordAt(0x7DDC), 0);
  // 2·kConstantWords·2 is the byte offset of slot 2, which holds no constant, so all 551 of its
  // words must be zero.
  for (std::size_t i = 0; i < kConstantWords; ++i) EXPECT_EQ(wordAt(2 * kConstantWords * 2 + 2 * i), 0);
}

TEST_F(ConstantsFile, EveryStoredWordMatchesAnIndependentComputation) {
  for (const ConstantCase& c : kConstants) {
    Mpz want, got;
    independentValue(want, c.compute, kStoredFractionWords);
    storedConstant(got, c.slot);
    EXPECT_EQ(mpz_cmp(got.get(), want.get()), 0) << c.name;
  }
}

TEST_F(ConstantsFile, LeadingDecimalsMatchPublishedDigits) {
  for (const ConstantCase& c : kConstants) {
    if (c.publishedDigits == nullptr) continue;
    Mpz value;
    storedConstant(value, c.slot);
    mpz_t ten50;
    mpz_init(ten50);
    mpz_ui_pow_ui(ten50, 10, 50);
    mpz_mul(value.get(), value.get(), ten50);
    mpz_clear(ten50);
    // Multiplying by 10^50 and then dropping the 550 fraction words leaves floor(value·10^50): for
    // pi, the 3 followed by 50 decimals.
    mpz_tdiv_q_2exp(value.get(), value.get(), 16 * kStoredFractionWords);
    // mpz_sizeinbase may overstate by one and the string needs room for a terminator, so the
    // buffer is afterwards trimmed to the written length.
    std::string digits(mpz_sizeinbase(value.get(), 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, value.get());
    digits.resize(std::char_traits<char>::length(digits.c_str()));
    // Constants below 1 give only 50 digits, so a 0 is put in front before the point goes after
    // the first digit.
    if (digits.size() == 50) digits.insert(0, "0");
    digits.insert(1, ".");
    EXPECT_EQ(digits, c.publishedDigits) << c.name;
  }
}

// The large builds' longest fraction, beyond the file's 550 words, with both kernels.
TEST(KernelConstants, ComputedBeyondTheStoredWords) {
  // One word is the integer part and the rest are fraction, so the whole value fills
  // kLargestWordLimit words.
  constexpr std::size_t kFraction = kLargestWordLimit - 1;
  for (const unsigned bits : {32u, 16u}) {
    magnitude::selectKernel(bits, kLargestWordLimit);
    for (const ConstantCase& c : kConstants) {
      if (bits == 16 && c.constant == Constant::EulerGamma) continue;  // slow, and the same code
      const std::vector<std::uint16_t> words = computeConstant(c.constant, kFraction);
      Mpz want, got;
      independentValue(want, c.compute, kFraction);
      // Least significant word first, with native byte order inside each word.
      mpz_import(got.get(), words.size(), -1, sizeof(std::uint16_t), 0, 0, words.data());
      EXPECT_EQ(mpz_cmp(got.get(), want.get()), 0) << c.name << ", " << bits << "-bit digits";
      EXPECT_EQ(magnitude::wordLimit(), kLargestWordLimit) << "the kernel's limit is put back";
    }
  }
  // Puts back the 32-bit kernel at the standard limit for the tests that follow.
  magnitude::selectKernel(32, kStandardWordLimit);
}

TEST_F(ConstantsFile, PrimeTablesMatchASieve) {
  // The sieve runs to 131072 and splits the primes at 65536 into the two tables that the file
  // holds.
  std::vector<bool> composite(131072, false);
  std::vector<std::uint32_t> small, large;
  for (std::uint32_t p = 2; p < 131072; ++p) {
    if (composite[p]) continue;
    (p < 65536 ? small : large).push_back(p);
    for (std::uint32_t m = p * p; m < 131072; m += p) composite[m] = true;
  }
  ASSERT_EQ(small.size(), 6542u);
  ASSERT_EQ(large.size(), 5709u);
  EXPECT_LE(wordAt(0x1E22), 1);
  for (std::size_t i = 0; i < small.size(); ++i) ASSERT_EQ(wordAt(0x1E24 + 2 * i), small[i]) << "entry " << i + 1;
  for (std::size_t i = 0; i < large.size(); ++i) {
    const std::uint16_t w = wordAt(0x5142 + 2 * i);
    // The stored word, rotated left by one bit, is the prime minus 65536: 65537 is stored as
    // 0x8000. Every such prime is odd, so the rotated value's low bit, which is the stored word's
    // top bit, is set, as the next check requires.
    const std::uint32_t rotatedLeft = std::uint16_t((w << 1) | (w >> 15));
    ASSERT_EQ(65536 + rotatedLeft, large[i]) << "large entry " << i;
    ASSERT_TRUE(w & 0x8000) << "large entry " << i;
  }
}

}  // namespace
}  // namespace kestra::numbers
