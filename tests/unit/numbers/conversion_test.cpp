/*
 * Checks decimal conversion on values written straight into calculation slots. Reals at several
 * point settings are compared with expected text, including the carry when a run of nines rounds
 * up. Integers of up to the word limit are compared with GMP's decimal output.
 */
#include "numbers/conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/settings.h"
#include "numbers/calc_stack.h"
#include "tests/unit/gmp_oracle.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

using numbers::Type;
using numbers::ValueRef;

// Takes a fresh calculation slot and writes a real header with the word count, then the words,
// least significant first. The point setting decides how many of them are fraction words.
ValueRef pushReal(Machine& m, const std::vector<std::uint16_t>& words) {
  ValueRef v(m.data(numbers::pushSlot(m)));
  v.setHeader(numbers::makeHeader(Type::Real, static_cast<std::uint16_t>(words.size())));
  for (std::size_t i = 0; i < words.size(); ++i) v.setWord(i, words[i]);
  return v;
}

struct RealCase {
  const char* name;
  std::uint16_t point;
  std::vector<std::uint16_t> words;
  const char* text;
};

TEST(Conversion, RealsTruncateExceptAfterFourNines) {
  const RealCase cases[] = {
      {"1/3", 4, {0x5555, 0x5555, 0x5555, 0x5555}, "0.3333333333333333333"},
      {"2/3 is not rounded", 4, {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA}, "0.6666666666666666666"},
      {"0.5", 4, {0, 0, 0, 0x8000}, "0.5"},
      {"1.0 keeps one zero", 4, {0, 0, 0, 0, 1}, "1.0"},
      {"nines round up into a new digit", 4, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, "1.0"},
      {"carry through the point", 4, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 99}, "100.0"},
      {"below the last place", 4, {1}, "0.0"},
      {"integer part of two words", 4, {0, 0, 0, 0x4000, 0, 1}, "65536.25"},
      {"point 2 shows 9 decimals", 2, {0x5555, 0x5555}, "0.333333333"},
      {"point 5 shows 24 decimals", 5, {0x5555, 0x5555, 0x5555, 0x5555, 0x5555}, "0.333333333333333333333333"},
      {"0.1 at point 4", 4, {0x9999, 0x9999, 0x9999, 0x1999}, "0.1"},
  };
  for (const auto& c : cases) {
    EvalFixture f;
    f.m.settings.point = c.point;
    f.m.settings.displayDecimals = numbers::displayDecimalsFor(c.point);
    const ValueRef v = pushReal(f.m, c.words);
    // Digits are truncated to displayDecimals, but a trailing run of nines rounds up and can carry
    // through the point. All-ones fraction words give 1.0, and give 100.0 with 99 above them. The
    // 0.1 case is stored just below 0.1 and rounds in the same way.
    const numbers::DecimalText text = numbers::realToDecimal(f.m, v);
    EXPECT_EQ(std::string(text.view()), c.text) << c.name;
    // The text must also carry a NUL right after its length.
    EXPECT_EQ(text.start[text.length], '\0') << c.name;
  }
}

TEST(Conversion, IntegersMatchGmpUpToTheWordLimit) {
  for (const auto& config : {kStandard32, kLarge16}) {
    EvalFixture f(config);
    for (std::uint16_t words : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{17}, config.wordLimit}) {
      ValueRef v(f.m.data(numbers::pushSlot(f.m)));
      // The third makeHeader argument sets a flag that the comparison strips again with mpz_abs,
      // so integerToDecimal is expected to write only the magnitude.
      v.setHeader(numbers::makeHeader(Type::Integer, words, true));
      for (std::uint16_t i = 0; i < words; ++i) v.setWord(i, static_cast<std::uint16_t>(0x9E37u * (i + 1) ^ 0xFFFF));
      Mpz magnitude(v);
      mpz_abs(magnitude.get(), magnitude.get());
      EXPECT_EQ(std::string(numbers::integerToDecimal(f.m, v).view()), magnitude.decimal()) << words;
      // Dropped so each length starts from the same stack depth.
      numbers::drop(f.m);
    }
    ValueRef zero(f.m.data(numbers::pushSlot(f.m)));
    zero.setZero();
    EXPECT_EQ(std::string(numbers::integerToDecimal(f.m, zero).view()), "0");
  }
}

}  // namespace
}  // namespace kestra::testing
