// Print formats of polynomials, built by hand (their arithmetic lives elsewhere), and the
// polynomial variable `_X`.
#include <gtest/gtest.h>

#include "exec/print_statement.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

using numbers::Type;
using numbers::ValueRef;

/// Pushes a value given as its words (header first).
void pushWords(Machine& m, const std::vector<std::uint16_t>& words) {
  const ValueRef v(m.data(numbers::pushSlot(m)));
  for (std::size_t i = 0; i < words.size(); ++i) numbers::storeWord(v.bytes() + 2 * i, words[i]);
}

struct FormatCase {
  const char* name;
  std::vector<std::uint16_t> words;
  const char* out;
};

TEST(PrintValue, PolynomialFormats) {
  const FormatCase cases[] = {
      // -1//2 - X + 3X^2: rational constant term, coefficient -1 shown as a sign alone.
      {"general", {0x0C0A, 3, 0x1004, 0x8001, 1, 0x0001, 2, 0x8001, 1, 0x0001, 3}, " 3*X^2 - X - 1//2 "},
      // 0.5X (point 4): a non-integer coefficient in brackets.
      {"real coefficient", {0x0C07, 2, 0x0000, 0x4004, 0, 0, 0, 0x8000}, " (0.5)*X "},
      {"zero coefficients only", {0x0C03, 2, 0x0000, 0x0000}, " 0 "},
      {"negative leading term", {0x0C05, 2, 0x0001, 5, 0x8001, 2}, " -2*X + 5 "},
      // A count far above the coefficients held (a poked or melted value): those held are shown.
      {"count beyond the value", {0x0C05, 0xB080, 0x0001, 5, 0x8001, 2}, " -2*X + 5 "},
      // 3 + X + 2X^3 modulo 7.
      {"modular", {0x1805, 7, 3, 1, 0, 2}, " 2*X^3 + X + 3 "},
      {"modular constant 1", {0x1803, 7, 1, 1}, " X + 1 "},
  };
  for (const auto& c : cases) {
    EvalFixture f;
    pushWords(f.m, c.words);
    exec::printValue(f.m);
    EXPECT_EQ(f.output(), c.out) << c.name;
    EXPECT_EQ(numbers::depth(f.m), 1u) << c.name;
    EXPECT_EQ(f.m.settings.positiveSign, ' ') << c.name;
  }
}

TEST(PrintValue, ANumberLongerThanTheWordLimitIsRefused) {
  EvalFixture f;
  std::vector<std::uint16_t> words(1024, 0xFFFF);
  words[0] = 0x03FF;  // an integer of 1 023 words, above every word limit
  pushWords(f.m, words);
  try {
    exec::printValue(f.m);
    ADD_FAILURE() << "printed";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.msg, Msg::Overflow);
  }
}

TEST(PrintValue, PolynomialVariable) {
  EvalFixture f;
  f.setCode({'_', 'X'});
  numbers::evaluate(f.m);
  ValueRef v = numbers::topValue(f.m);
  EXPECT_EQ(v.header(), 0x0C04);
  EXPECT_EQ(v.word(0), 2);
  EXPECT_EQ(v.word(1), 0);
  EXPECT_EQ(v.word(2), 1);
  EXPECT_EQ(v.word(3), 1);
  f.m.settings.modulus = 65521;
  f.setCode({'_', 'X'});
  numbers::evaluate(f.m);
  v = numbers::topValue(f.m);
  EXPECT_EQ(v.header(), 0x1803);
  EXPECT_EQ(v.word(0), 65521);
  EXPECT_EQ(v.word(1), 0);
  EXPECT_EQ(v.word(2), 1);
  exec::printValue(f.m);
  EXPECT_EQ(f.output(), " X ");
}

}  // namespace
}  // namespace kestra::testing
