/*
 * Runs hand-assembled expression code through the evaluator and the PRINT statement. Print cases
 * fix operator precedence, signed division and remainder, rationals, reals, complex and string
 * results, and the exact console spacing. Error cases fix which message each bad expression
 * raises. Further tests probe the word limit for powers and literals, the packed value format, how
 * many values the calculation stack holds, how its floor follows the program text, and the entry
 * points that read words and statement numbers.
 */
#include "numbers/evaluator.h"

#include <gtest/gtest.h>

#include "exec/print_statement.h"
#include "machine/build_config.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

namespace tok = text::tok;
constexpr std::uint8_t kOpen = '(';
constexpr std::uint8_t kClose = ')';
constexpr std::uint8_t kDot = tok::kFractionMark;

Code op(std::uint8_t token) { return {token}; }
Code paren(const Code& inner) { return cat({t({kOpen}), inner, t({kClose})}); }
/// A fraction literal i.f: integer part, `.`, and the fraction constant 1f.
Code frac(std::uint16_t integerPart, std::uint16_t oneThenDigits) {
  // The leading 1 of the fraction constant keeps the fraction's leading zeros: frac(3, 105) is
  // 3.05 and frac(0, 10) is 0.0.
  return cat({num(integerPart), t({kDot}), num(oneThenDigits)});
}

struct PrintCase {
  const char* name;
  Code code;  // the print list
  // The exact console text, or SYNTAX when the case must end in a BasicError.
  const char* out;
};

std::vector<PrintCase> printCases() {
  return {
      {"precedence", cat({num(2), op(tok::kPlus), num(3), op(tok::kTimes), num(4)}), " 14 \r\n"},
      {"parentheses", cat({paren(cat({num(2), op(tok::kPlus), num(3)})), op(tok::kTimes), num(4)}), " 20 \r\n"},
      {"power is left-associative", cat({num(2), op(tok::kCaret), num(3), op(tok::kCaret), num(2)}), " 64 \r\n"},
      {"unary minus below power", cat({op(tok::kMinus), num(2), op(tok::kCaret), num(2)}), "-4 \r\n"},
      {"unary minus above plus", cat({op(tok::kMinus), num(2), op(tok::kPlus), num(3)}), " 1 \r\n"},
      {"plus above comparison", cat({num(1), op(tok::kPlus), num(1), op(tok::kEq), num(2)}), " 1 \r\n"},
      {"comparison above and", cat({num(2), op(tok::kAnd), num(0), op(tok::kEq), num(0)}), " 1 \r\n"},
      {"and above or", cat({num(1), op(tok::kOr), num(0), op(tok::kAnd), num(0)}), " 1 \r\n"},
      {"division left to right", cat({num(12), op(tok::kBackslash), num(3), op(tok::kTimes), num(2)}), " 8 \r\n"},
      {"unary minus below backslash", cat({op(tok::kMinus), num(7), op(tok::kBackslash), num(2)}), "-3 \r\n"},
      {"minus in parentheses", cat({num(2), op(tok::kTimes), paren(cat({op(tok::kMinus), num(3)}))}), "-6 \r\n"},
      {"double minus through parentheses", cat({op(tok::kMinus), paren(cat({op(tok::kMinus), num(1)}))}), " 1 \r\n"},
      {"plus ignored", cat({op(tok::kPlus), num(5), op(tok::kTimes), op(tok::kPlus), num(2)}), " 10 \r\n"},
      {"minus after comparison", cat({num(1), op(tok::kEq), op(tok::kMinus), op(tok::kMinus), num(1)}), "SYNTAX"},
      {"2^100", cat({num(2), op(tok::kCaret), num(100)}), " 1267650600228229401496703205376 \r\n"},
      {"carry into a third word", cat({longNum({0xFFFF, 0xFFFF}), op(tok::kPlus), num(1)}), " 4294967296 \r\n"},
      {"borrow to one word", cat({longNum({0, 1}), op(tok::kMinus), num(1)}), " 65535 \r\n"},
      {"long minus long", cat({longNum({0, 0, 1}), op(tok::kMinus), longNum({0, 0, 1})}), " 0 \r\n"},
      {"sign change", cat({num(3), op(tok::kMinus), longNum({0, 0, 1})}), "-4294967293 \r\n"},
      {"small product", cat({longNum({0xFFFF, 0xFFFF}), op(tok::kTimes), longNum({0xFFFF, 0xFFFF})}),
       " 18446744065119617025 \r\n"},
      {"quotient and res", cat({num(7), op(tok::kBackslash), num(2), op(tok::kSemicolon), op(tok::kRes)}),
       " 3  1 \r\n"},
      {"negative dividend", cat({paren(cat({op(tok::kMinus), num(7)})), op(tok::kBackslash), num(2), op(tok::kSemicolon), op(tok::kRes)}),
       "-4  1 \r\n"},
      {"negative divisor", cat({num(7), op(tok::kBackslash), paren(cat({op(tok::kMinus), num(2)})), op(tok::kSemicolon), op(tok::kRes)}),
       "-3  1 \r\n"},
      {"both negative", cat({paren(cat({op(tok::kMinus), num(7)})), op(tok::kBackslash), paren(cat({op(tok::kMinus), num(2)})),
                             op(tok::kSemicolon), op(tok::kRes)}),
       " 4  1 \r\n"},
      {"exact negative", cat({paren(cat({op(tok::kMinus), num(8)})), op(tok::kBackslash), num(2), op(tok::kSemicolon), op(tok::kRes)}),
       "-4  0 \r\n"},
      {"remainder", cat({paren(cat({op(tok::kMinus), num(5)})), op(tok::kAt), num(7), op(tok::kSemicolon), num(7), op(tok::kAt),
                         paren(cat({op(tok::kMinus), num(2)}))}),
       " 2  1 \r\n"},
      {"long division", cat({longNum({1, 2, 3, 4, 5}), op(tok::kBackslash), longNum({7, 0x8000, 1}), op(tok::kSemicolon), op(tok::kRes)}),
       " 14316732402  2862219363 \r\n"},
      {"negative power gives a rational", cat({num(2), op(tok::kCaret), paren(cat({op(tok::kMinus), num(2)}))}), " 1//4 \r\n"},
      {"negative base, odd negative power", cat({paren(cat({op(tok::kMinus), num(2)})), op(tok::kCaret), paren(cat({op(tok::kMinus), num(3)}))}),
       "-1//8 \r\n"},
      {"0^0", cat({num(0), op(tok::kCaret), num(0)}), " 1 \r\n"},
      {"0^-1", cat({num(0), op(tok::kCaret), paren(cat({op(tok::kMinus), num(1)}))}), " 0 \r\n"},
      {"(-1)^huge", cat({paren(cat({op(tok::kMinus), num(1)})), op(tok::kCaret), longNum({1, 1})}), "-1 \r\n"},
      {"2^-huge underflows", cat({num(2), op(tok::kCaret), paren(cat({op(tok::kMinus), longNum({0, 1})}))}), " 0 \r\n"},
      {"comparisons", cat({num(1), op(tok::kLt), num(2), op(tok::kSemicolon), num(2), op(tok::kLe), num(1), op(tok::kSemicolon),
                           num(2), op(tok::kNe), num(1), op(tok::kSemicolon), paren(cat({op(tok::kMinus), num(1)})), op(tok::kGe),
                           longNum({0, 1})}),
       " 1  0  1  0 \r\n"},
      {"and, or, precedence", cat({num(2), op(tok::kEq), num(2), op(tok::kAnd), num(3), op(tok::kLt), num(4), op(tok::kOr), num(0)}),
       " 1 \r\n"},
      {"and of zero", cat({num(3), op(tok::kAnd), num(0)}), " 0 \r\n"},
      {"empty string is true", cat({str(""), op(tok::kOr), num(0)}), " 1 \r\n"},
      {"strings", cat({str("ab"), op(tok::kPlus), str("cd"), op(tok::kSemicolon), str("abc"), op(tok::kLt), str("abd"),
                       op(tok::kSemicolon), str("ab"), op(tok::kLt), str("abc"), op(tok::kSemicolon), str("b"), op(tok::kGt),
                       str("abc")}),
       "abcd 1  1  1 \r\n"},
      {"string equality", cat({str("abc"), op(tok::kEq), str("abc"), op(tok::kSemicolon), str("ab"), op(tok::kEq), str("abc")}),
       " 1  0 \r\n"},
      {"65536", longNum({0, 1}), " 65536 \r\n"},
      {"hexadecimal", cat({op(tok::kHex), longNum({0x00FF}), op(tok::kSemicolon), op(tok::kHex), longNum({})}), " 255  0 \r\n"},
      {"fractions", cat({frac(1, 15), op(tok::kSemicolon), frac(0, 15), op(tok::kSemicolon), frac(0, 10),
                         op(tok::kSemicolon), frac(1, 1), op(tok::kSemicolon), frac(3, 105), op(tok::kSemicolon), frac(0, 11)}),
       " 1.5  0.5  0  1.0  3.05  0.1 \r\n"},
      {"real arithmetic", cat({frac(1, 15), op(tok::kPlus), frac(1, 15), op(tok::kSemicolon), frac(0, 15), op(tok::kMinus),
                               frac(0, 15), op(tok::kSemicolon), frac(0, 15), op(tok::kTimes), frac(0, 15), op(tok::kSemicolon),
                               num(3), op(tok::kTimes), frac(0, 15)}),
       " 3.0  0  0.25  1.5 \r\n"},
      {"integer equals real", cat({num(1), op(tok::kEq), frac(1, 10), op(tok::kSemicolon), num(1), op(tok::kLt), frac(1, 15),
                                   op(tok::kSemicolon), frac(2, 15), op(tok::kGt), num(2)}),
       " 1  1  1 \r\n"},
      {"imaginary literals", cat({num(5), op(tok::kImagUnit), op(tok::kSemicolon), op(tok::kImagUnit), op(tok::kSemicolon),
                                  op(tok::kMinus), op(tok::kImagUnit), op(tok::kSemicolon), num(0), op(tok::kImagUnit),
                                  op(tok::kSemicolon), frac(2, 15), op(tok::kImagUnit)}),
       " 0+5#i  0+#i  0-#i  0  0+2.5#i \r\n"},
      {"#i is not 0", cat({op(tok::kImagUnit), op(tok::kEq), num(0), op(tok::kSemicolon), num(0), op(tok::kImagUnit), op(tok::kEq), num(0)}),
       " 0  1 \r\n"},
      {"separators", cat({num(1), op(tok::kComma), num(2)}), " 1 \t 2 \r\n"},
      {"strings glued", cat({str("a"), op(tok::kSemicolon), str("b")}), "ab\r\n"},
      {"trailing semicolon", cat({op(tok::kMinus), num(5), op(tok::kSemicolon)}), "-5 "},
      {"empty list", {}, "\r\n"},
  };
}

class PrintTest : public ::testing::TestWithParam<BuildConfig> {};

TEST_P(PrintTest, ExpressionsPrintAsExpected) {
  // A real shows a trailing zero only as a single zero, as in 1.0 and 3.0. A zero result such as
  // 0.5 - 0.5 or frac(0, 10) prints as 0, and a zero imaginary part drops the #i.
  for (const auto& c : printCases()) {
    EvalFixture f(GetParam());
    f.setCode(c.code);
    try {
      exec::execPrint(f.m);
      EXPECT_EQ(f.output(), c.out) << c.name;
      // After a complete print list, pc rests on the CR that setCode appended, and the calculation
      // stack is empty again.
      EXPECT_EQ(f.byteAtPc(), text::kCR) << c.name;
      EXPECT_EQ(numbers::depth(f.m), 0u) << c.name;
    } catch (const BasicError& e) {
      // The message text is only logged: any BasicError passes when the case expects SYNTAX and
      // fails for every other case.
      EXPECT_EQ(std::string("SYNTAX"), c.out) << c.name << ": " << messageText(e.msg);
    }
  }
}

// Every print case runs under both kStandard32 and kLarge16.
INSTANTIATE_TEST_SUITE_P(Builds, PrintTest, ::testing::Values(kStandard32, kLarge16));

struct ErrorCase {
  const char* name;
  Code code;
  Msg msg;
};

std::vector<ErrorCase> errorCases() {
  const Code minus2 = paren(cat({op(tok::kMinus), num(2)}));
  return {
      {"unary minus after *", cat({num(2), op(tok::kTimes), op(tok::kMinus), num(3)}), Msg::SyntaxError},
      {"unary minus after ^", cat({num(2), op(tok::kCaret), op(tok::kMinus), num(1)}), Msg::SyntaxError},
      {"unary minus after +", cat({num(2), op(tok::kPlus), op(tok::kMinus), num(1)}), Msg::SyntaxError},
      {"double unary minus", cat({op(tok::kMinus), op(tok::kMinus), num(1)}), Msg::SyntaxError},
      {"constant after operand", cat({num(1), num(2)}), Msg::SyntaxError},
      {"missing close", cat({t({kOpen}), num(1)}), Msg::SyntaxError},
      {"unassigned operator token", cat({num(1), t({0xD7}), num(2)}), Msg::SyntaxError},
      {"unassigned operator token before a failing one", cat({num(1), t({0xD0}), num(2), op(tok::kNe), str("a")}),
       Msg::SyntaxError},
      {"unary minus token between operands", cat({num(1), t({0xDC}), num(2)}), Msg::SyntaxError},
      {"statement token as operand", cat({num(1), op(tok::kPlus), op(tok::kGoto)}), Msg::SyntaxError},
      {"character as operand", cat({num(1), op(tok::kPlus), t({'$'})}), Msg::IllegalParameter},
      {"string minus string", cat({str("ab"), op(tok::kMinus), str("a")}), Msg::IllegalParameter},
      {"string less than number", cat({str("a"), op(tok::kLt), num(1)}), Msg::IllegalParameter},
      {"string equals number", cat({str("a"), op(tok::kEq), num(1)}), Msg::IllegalParameter},
      {"string times number", cat({str("a"), op(tok::kTimes), num(2)}), Msg::IllegalParameter},
      {"negated string", cat({op(tok::kMinus), str("a")}), Msg::IllegalParameter},
      {"string power", cat({str("a"), op(tok::kCaret), num(2)}), Msg::IllegalParameter},
      {"ordering of complex", cat({op(tok::kImagUnit), op(tok::kLt), num(1)}), Msg::IllegalParameter},
      {"division by zero", cat({num(7), op(tok::kBackslash), num(0)}), Msg::DivisionByZero},
      {"remainder by zero", cat({num(7), op(tok::kAt), num(0)}), Msg::DivisionByZero},
      {"long by zero", cat({longNum({1, 2, 3}), op(tok::kBackslash), num(0)}), Msg::DivisionByZero},
      {"no short cut", cat({num(1), op(tok::kOr), num(7), op(tok::kBackslash), num(0)}), Msg::DivisionByZero},
      {"real dividend", cat({frac(1, 15), op(tok::kBackslash), num(2)}), Msg::MustBeIntegerForBackslash},
      {"real divisor", cat({num(7), op(tok::kAt), frac(1, 15)}), Msg::MustBeIntegerForBackslash},
      {"complex divisor", cat({num(7), op(tok::kBackslash), op(tok::kImagUnit)}), Msg::MustBeIntegerForBackslash},
      {"string dividend", cat({str("a"), op(tok::kBackslash), num(2)}), Msg::IllegalParameter},
      {"huge power", cat({num(2), op(tok::kCaret), longNum({0, 1})}), Msg::Overflow},
      {"power past the limit", cat({num(2), op(tok::kCaret), num(16 * kLargestWordLimit)}), Msg::Overflow},
      {"negative power past the limit", cat({num(2), op(tok::kCaret), paren(cat({op(tok::kMinus), num(16 * kLargestWordLimit - 20)}))}),
       Msg::Overflow},
  };
}

TEST(Evaluator, ErrorsAndTheirMessages) {
  for (const auto& c : errorCases()) {
    EvalFixture f;
    f.setCode(c.code);
    try {
      numbers::evaluate(f.m);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, c.msg) << c.name << ": " << messageText(e.msg);
    }
  }
}

TEST(Evaluator, PowersUpToTheWordLimit) {
  for (const auto& config : {kStandard32, kStandard16, kLarge32}) {
    // 2^(bits - 1) sets the top bit of the last allowed word and must fit, while 2^bits needs one
    // word more. With a two-word limit, for example, 2^31 fits and 2^32 overflows.
    const std::uint16_t bits = static_cast<std::uint16_t>(16 * config.wordLimit);
    EvalFixture f(config);
    f.setCode(cat({num(2), op(tok::kCaret), num(bits - 1)}));
    numbers::evaluate(f.m);
    EXPECT_EQ(numbers::topValue(f.m).length(), config.wordLimit);
    f.setCode(cat({num(2), op(tok::kCaret), num(bits)}));
    try {
      numbers::evaluate(f.m);
      ADD_FAILURE() << "2^" << bits << " accepted";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, Msg::Overflow);
    }
  }
}

TEST(Evaluator, LiteralsAtTheLimits) {
  EvalFixture f;
  const std::uint16_t limit = f.m.config.wordLimit;
  struct LimitCase {
    const char* name;
    Code code;
    bool overflow;
  };
  // A string packs two bytes per word, so 2·limit bytes is the longest. A real holds its fraction
  // words on top of its integer part, and the format cases below show four of them. An integer
  // part of limit − 4 words therefore fills the limit exactly, and limit − 3 overflows.
  const LimitCase cases[] = {
      {"longest string", str(std::string(2u * limit, 'a')), false},
      {"string one byte too long", str(std::string(2u * limit + 1, 'a')), true},
      {"longest constant", longNum(std::vector<std::uint16_t>(limit, 1)), false},
      {"constant one word too long", longNum(std::vector<std::uint16_t>(limit + 1u, 1)), true},
      {"fraction of the longest integer part", cat({longNum(std::vector<std::uint16_t>(limit - 4u, 1)), t({kDot}), num(15)}), false},
      {"fraction with no room for its point words",
       cat({longNum(std::vector<std::uint16_t>(limit - 3u, 1)), t({kDot}), num(15)}), true},
  };
  for (const auto& c : cases) {
    // Every case shares one fixture, so the stack is reset before each.
    numbers::resetCalcStack(f.m);
    f.setCode(c.code);
    try {
      numbers::evaluate(f.m);
      EXPECT_FALSE(c.overflow) << c.name;
      // A literal that fits must be consumed up to the CR.
      EXPECT_EQ(f.byteAtPc(), text::kCR) << c.name;
    } catch (const BasicError& e) {
      EXPECT_TRUE(c.overflow) << c.name;
      EXPECT_EQ(e.msg, Msg::Overflow) << c.name;
    }
  }
}

TEST(Evaluator, LiteralsInTheValueFormat) {
  struct FormatCase {
    const char* name;
    Code code;
    std::vector<std::uint16_t> words;  // header, then the words
  };
  // The header's low bits hold the word count, as in 0x8002 for two words and 0x4005 for five. A
  // string packs two characters per word with the first in the low byte. High zero words are
  // dropped, so {5, 0, 0} keeps one word, and 0.0 becomes the bare zero header.
  const FormatCase cases[] = {
      {"-70000", cat({op(tok::kMinus), longNum({0x1170, 1})}), {0x8002, 0x1170, 0x0001}},
      {"abc", str("abc"), {0x8802, 0x6261, 0x0063}},
      {"empty string", str(""), {0x0800}},
      {"0.5", frac(0, 15), {0x4004, 0, 0, 0, 0x8000}},
      {"1.0", frac(1, 10), {0x4005, 0, 0, 0, 0, 1}},
      {"#i", op(tok::kImagUnit), {0x2003, 0x0000, 0x0001, 0x0001}},
      {"constant with high zero words", longNum({5, 0, 0}), {0x0001, 5}},
      {"0.0", frac(0, 10), {0x0000}},
  };
  for (const auto& c : cases) {
    EvalFixture f;
    f.setCode(c.code);
    numbers::evaluate(f.m);
    const numbers::ValueRef v = numbers::topValue(f.m);
    ASSERT_EQ(v.header(), c.words[0]) << c.name;
    for (std::size_t i = 1; i < c.words.size(); ++i) EXPECT_EQ(v.word(i - 1), c.words[i]) << c.name << " word " << i;
  }
}

/// 1+(1+(1+(...(1)...))): every level keeps one value pending.
Code nestedSums(int values) {
  // nestedSums(3) builds 1+(1+(1)). Its innermost 1 is reached with two earlier 1s still pending,
  // so n values are live at once and the result is n.
  Code c;
  for (int i = 1; i < values; ++i) c = cat({c, num(1), op(tok::kPlus), t({kOpen})});
  c = cat({c, num(1)});
  for (int i = 1; i < values; ++i) c.push_back(kClose);
  return c;
}

TEST(Evaluator, CalculationStackHoldsFiftyOrThirtyValues) {
  for (const auto& [config, slots] : {std::pair{kStandard32, 50}, std::pair{kLarge16, 30}}) {
    EvalFixture f(config);
    f.setCode(nestedSums(slots));
    numbers::evaluate(f.m);
    // 50 or 30 values fit, the same depths the memory plan leaves for an empty program; one more
    // raises CalcStackFull.
    EXPECT_EQ(numbers::topAsWord(f.m), slots);
    numbers::resetCalcStack(f.m);
    f.setCode(nestedSums(slots + 1));
    try {
      numbers::evaluate(f.m);
      ADD_FAILURE() << "no error at " << slots + 1 << " values";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, Msg::CalcStackFull);
    }
  }
}

TEST(Evaluator, RunawayNestingIsCalculationStackFullNotACrash) {
  EvalFixture f;
  // -(-(-(...1...))): no value is pending, only operators and nested evaluations.
  Code c;
  // A minus and an open parenthesis per level leave no value pending, so it is the nesting depth,
  // not the value count, that must raise CalcStackFull.
  for (int i = 0; i < 2 * numbers::kMaxNesting; ++i) c = cat({c, op(tok::kMinus), t({kOpen})});
  c = cat({c, num(1)});
  c.insert(c.end(), 2 * numbers::kMaxNesting, kClose);
  const auto start = static_cast<std::uint16_t>(f.m.layout.textStart + 16);
  std::copy(c.begin(), c.end(), f.m.data(start));
  *f.m.data(static_cast<std::uint16_t>(start + c.size())) = text::kCR;
  f.m.run.pc = start;
  try {
    numbers::evaluate(f.m);
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.msg, Msg::CalcStackFull);
  }
  // Resetting must also clear the operator nesting depth left by the error.
  numbers::resetCalcStack(f.m);
  EXPECT_EQ(numbers::depth(f.m), 0u);
  EXPECT_EQ(f.m.calc.opDepth, 0u);
}

TEST(Evaluator, FloorFollowsTheProgramText) {
  EvalFixture f;
  // Moving the program end up by ten slots and recomputing the floor takes ten slots from the
  // stack. 50 − 10 leaves 40, so 41 values overflow.
  f.m.store.textEnd = static_cast<std::uint16_t>(f.m.store.textEnd + 10 * f.m.config.slotBytes());
  f.m.recomputeCalcFloor();
  f.setCode(nestedSums(41));
  try {
    numbers::evaluate(f.m);
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.msg, Msg::CalcStackFull);
  }
}

TEST(Evaluator, EntryPointsForWordsAndStatementNumbers) {
  EvalFixture f;
  // evaluateWordToParen consumes the closing parenthesis and leaves pc on the CR.
  f.setCode(cat({num(300), t({kClose})}));
  EXPECT_EQ(numbers::evaluateWordToParen(f.m), 300);
  EXPECT_EQ(f.byteAtPc(), text::kCR);
  numbers::drop(f.m);
  f.setCode(cat({op(tok::kMinus), num(5), t({kClose})}));
  // A negative value is not a word, so no value comes back.
  EXPECT_EQ(numbers::evaluateWordToParen(f.m), std::nullopt);
  numbers::drop(f.m);
  f.setCode(cat({op(tok::kMinus), num(5), t({kClose})}));
  // The signed form returns the magnitude with the top bit set for a negative, so -5 is 0x8005. It
  // rejects 0x8000, whose magnitude already needs that bit.
  EXPECT_EQ(numbers::evaluateSignedWordToParen(f.m), 0x8005);
  numbers::drop(f.m);
  f.setCode(cat({num(0x8000), t({kClose})}));
  EXPECT_EQ(numbers::evaluateSignedWordToParen(f.m), std::nullopt);
  numbers::drop(f.m);
  f.setCode(cat({num(4), op(tok::kComma), num(6), t({kClose})}));
  // Two comma-separated arguments leave two values on the stack.
  numbers::evaluateTwoArguments(f.m);
  EXPECT_EQ(numbers::depth(f.m), 2u);
  numbers::resetCalcStack(f.m);

  struct NumberCase {
    Code code;
    std::uint16_t value;
    bool ok;
  };
  // A negative keeps its magnitude but clears ok, while a value over one word or a string gives 0
  // and not ok. Every case leaves the stack empty.
  const NumberCase cases[] = {
      {num(0), 0, true},
      {num(65535), 65535, true},
      {cat({op(tok::kMinus), num(7)}), 7, false},
      {longNum({0, 1}), 0, false},
      {str("a"), 0, false},
  };
  for (const auto& c : cases) {
    f.setCode(c.code);
    const auto n = numbers::evaluateStatementNumber(f.m);
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.ok, c.ok);
    EXPECT_EQ(numbers::depth(f.m), 0u);
  }
  // Plain evaluate stops at an unmatched close parenthesis without consuming it, unlike the entry
  // points that read up to a parenthesis.
  f.setCode(cat({t({kOpen}), num(1), t({kClose}), t({kClose})}));
  numbers::evaluate(f.m);
  EXPECT_EQ(f.byteAtPc(), kClose) << "the terminator is not consumed";
}

}  // namespace
}  // namespace kestra::testing
