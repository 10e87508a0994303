// Every operator on every pair of operand kinds (integer, rational, real, complex, string,
// packed): each pair gives a result of the expected kind or its message, none reaches a branch
// that has no rule.
#include <gtest/gtest.h>

#include <array>

#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "numbers/type_class.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

using numbers::Type;
namespace tok = text::tok;

// One sample of each kind, as header and words (point 4): 6, 3//4, 1.5, 1+2#i, "ab", (1).
const std::vector<std::uint16_t> kSamples[] = {
    {0x0001, 6},
    {0x1004, 0x0001, 3, 0x0001, 4},
    {0x4005, 0, 0, 0, 0x8000, 1},
    {0x2004, 0x0001, 1, 0x0001, 2},
    {0x0801, 0x6261},
    {0x0403, 1, 0x0001, 1},
};
constexpr char kKinds[] = "IQRCSP";

/// The kind letter of a result, or the message as a letter: p "Illegal parameter", m "Must be
/// integer for \", z "Division by zero".
char outcome(Machine& m, std::uint8_t op, int left, int right) {
  numbers::resetCalcStack(m);
  for (int k : {left, right}) {
    const numbers::ValueRef v(m.data(numbers::pushSlot(m)));
    for (std::size_t i = 0; i < kSamples[k].size(); ++i) numbers::storeWord(v.bytes() + 2 * i, kSamples[k][i]);
  }
  try {
    if (op == 0) {
      numbers::drop(m);
      numbers::negateTop(m);
    } else {
      numbers::applyBinary(m, op);
    }
  } catch (const BasicError& e) {
    switch (e.msg) {
      case Msg::IllegalParameter:
        return 'p';
      case Msg::MustBeIntegerForBackslash:
        return 'm';
      case Msg::DivisionByZero:
        return 'z';
      default:
        return '!';
    }
  }
  EXPECT_EQ(numbers::depth(m), 1u);
  constexpr char kLetterOfClass[] = "IPSXQMCR";  // in the order of numbers::TypeClass
  return kLetterOfClass[numbers::classOf(numbers::topValue(m).header())];
}

struct OperatorCase {
  const char* name;
  std::uint8_t token;   // 0: unary minus of the left sample
  const char* expected; // six rows of six: left I Q R C S P, right I Q R C S P; * takes anything
};

const OperatorCase kCases[] = {
    {"+", tok::kPlus, "IQRCpp QQRCpp RRRCpp CCCCpp ppppSp PPPPPP"},
    {"-", tok::kMinus, "IQRCpp QIRCpp RRICpp CCCIpp pppppp pppppp"},
    {"*", tok::kTimes, "IQRCpp QQRCpp RRRCpp CCCCpp pppppp pppppp"},
    {"/", tok::kSlash, "RRRCpp RRRCpp RRRCpp CCCRpp pppppp pppppp"},
    {"//", tok::kRatio, "IIRCpp QIRCpp RRRCpp CCCRpp pppppp pppppp"},
    {"\\", tok::kBackslash, "Immmpp mmmmpp mmmmpp Immmpp pppppp pppppp"},
    {"@", tok::kAt, "Immmpp mmmmpp mmmmpp Cmmmpp pppppp pppppp"},
    // Real and complex exponents are the elementary functions' (exp of a product with log).
    {"^", tok::kCaret, "Ip**pp Qp**pp Rp**pp Cp**pp pppppp pppppp"},
    {"=", tok::kEq, "IIIIpp IIIIpp IIIIpp IIIIpp ppppIp pppppI"},
    {"<>", tok::kNe, "IIIIpp IIIIpp IIIIpp IIIIpp ppppIp pppppI"},
    {"<", tok::kLt, "IIIppp IIIppp IIIppp pppppp ppppIp pppppp"},
    {">=", tok::kGe, "IIIppp IIIppp IIIppp pppppp ppppIp pppppp"},
    {"and", tok::kAnd, "IIIIII IIIIII IIIIII IIIIII IIIIII IIIIII"},
    {"or", tok::kOr, "IIIIII IIIIII IIIIII IIIIII IIIIII IIIIII"},
    {"unary -", 0, "IIIIII QQQQQQ RRRRRR CCCCCC pppppp pppppp"},
};

TEST(OperatorMatrix, EveryPairOfKindsHasItsRule) {
  EvalFixture f;
  for (const auto& c : kCases) {
    for (int l = 0; l < 6; ++l) {
      for (int r = 0; r < 6; ++r) {
        const char want = c.expected[7 * l + r];
        const char got = outcome(f.m, c.token, l, r);
        if (want == '*') {
          EXPECT_NE(got, '!') << c.name << " " << kKinds[l] << kKinds[r];
        } else {
          EXPECT_EQ(got, want) << c.name << " " << kKinds[l] << " with " << kKinds[r];
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestra::testing
