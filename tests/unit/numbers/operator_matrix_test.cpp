// Every operator on every pair of operand kinds (integer, rational, real, complex, string,
// packed, polynomial, polynomial modulo 7): each pair gives a result of the expected kind or its message, none reaches a branch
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

// One sample of each kind, as header and words (point 4): 6, 3//4, 1.5, 1+2#i, "ab", (1), x, and x
// modulo the modulus 7.
const std::vector<std::uint16_t> kSamples[] = {
    {0x0001, 6},
    {0x1004, 0x0001, 3, 0x0001, 4},
    {0x4005, 0, 0, 0, 0x8000, 1},
    {0x2004, 0x0001, 1, 0x0001, 2},
    {0x0801, 0x6261},
    {0x0403, 1, 0x0001, 1},
    {0x0C04, 2, 0x0000, 0x0001, 1},
    {0x1803, 7, 0, 1},
};
constexpr char kKinds[] = "IQRCSPXM";
constexpr int kKindCount = 8;
constexpr std::uint16_t kSampleModulus = 7;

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
  const char* expected; // eight rows of eight: left I Q R C S P X M, right the same; * takes anything
};

const OperatorCase kCases[] = {
    {"+", tok::kPlus, "IQRCppXM QQRCppXp RRRCppXp CCCCppXp ppppSppp PPPPPPPP XXXXppXp MppppppM"},
    {"-", tok::kMinus, "IQRCppXM QIRCppXp RRICppXp CCCIppXp pppppppp pppppppp XXXXppIp MppppppI"},
    {"*", tok::kTimes, "IQRCppXM QQRCppXp RRRCppXp CCCCppXp pppppppp pppppppp XXXXppXp MppppppM"},
    {"/", tok::kSlash, "RRRCpppp RRRCpppp RRRCpppp CCCRpppp pppppppp pppppppp XXXXpppp Mppppppp"},
    {"//", tok::kRatio, "IIRCpppp QIRCpppp RRRCpppp CCCRpppp pppppppp pppppppp XXXXpppp Mppppppp"},
    {"\\", tok::kBackslash, "Immmpppp mmmmpppp mmmmpppp Immmpppp pppppppp pppppppp IpppppXp pppppppM"},
    {"@", tok::kAt, "Immmpppp mmmmpppp mmmmpppp Cmmmpppp pppppppp pppppppp XpppppIp pppppppI"},
    // Real and complex exponents are the elementary functions' (exp of a product with log).
    {"^", tok::kCaret, "Ip**pppp Qp**pppp Rp**pppp Cp**pppp pppppppp pppppppp Xppppppp Mppppppp"},
    {"=", tok::kEq, "IIIIppIp IIIIppIp IIIIppIp IIIIppIp ppppIppp pppppIpp IIIIppIp pppppppI"},
    {"<>", tok::kNe, "IIIIppIp IIIIppIp IIIIppIp IIIIppIp ppppIppp pppppIpp IIIIppIp pppppppI"},
    {"<", tok::kLt, "IIIppppp IIIppppp IIIppppp pppppppp ppppIppp pppppppp pppppppp pppppppp"},
    {">=", tok::kGe, "IIIppppp IIIppppp IIIppppp pppppppp ppppIppp pppppppp pppppppp pppppppp"},
    {"and", tok::kAnd, "IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII"},
    {"or", tok::kOr, "IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII IIIIIIII"},
    {"unary -", 0, "IIIIIIII QQQQQQQQ RRRRRRRR CCCCCCCC pppppppp pppppppp XXXXXXXX MMMMMMMM"},
};

TEST(OperatorMatrix, EveryPairOfKindsHasItsRule) {
  EvalFixture f;
  f.m.settings.modulus = kSampleModulus;
  for (const auto& c : kCases) {
    for (int l = 0; l < kKindCount; ++l) {
      for (int r = 0; r < kKindCount; ++r) {
        const char want = c.expected[(kKindCount + 1) * l + r];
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
