// Results at and just past the word limit: the longest accepted result fills its slot exactly,
// one word more is "Overflow", and neither writes into the slot above (the value below it on the
// stack) or into `res`.
#include <gtest/gtest.h>

#include "exec/print_statement.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

using numbers::Type;
using numbers::ValueRef;

// Written into `res` and into the guard slot; a changed guard word means a result ran outside its
// own slot.
constexpr std::uint16_t kGuardWord = 0xA55A;

// Each test runs once for each build configuration listed in `INSTANTIATE_TEST_SUITE_P`, so the
// word limit differs between instances.
class SlotBounds : public ::testing::TestWithParam<BuildConfig> {
 protected:
  SlotBounds() : f(GetParam()), m(f.m) {
    numbers::resValue(m).setHeader(numbers::makeHeader(Type::Integer, 1));
    numbers::resValue(m).setWord(0, kGuardWord);
    // The guard is the first value pushed, so it sits in the slot directly above every value the
    // test pushes afterwards.
    guard = numbers::pushSlot(m);
    ValueRef g(m.data(guard));
    g.setHeader(numbers::makeHeader(Type::Integer, 1));
    g.setWord(0, kGuardWord);
  }

  void expectGuardsIntact() {
    EXPECT_EQ(ValueRef(m.data(guard)).header(), numbers::makeHeader(Type::Integer, 1));
    EXPECT_EQ(ValueRef(m.data(guard)).word(0), kGuardWord);
    EXPECT_EQ(numbers::resValue(m).word(0), kGuardWord);
  }

  // Returns a reference into the new slot, so the string can still be changed after pushing.
  ValueRef pushString(std::size_t count, char c) {
    ValueRef v(m.data(numbers::pushSlot(m)));
    v.setHeader(numbers::stringHeader(count));
    std::fill_n(v.payload(), count + 1, static_cast<std::uint8_t>(c));
    return v;
  }

  /// A packed value of `words` words after its header: the count word and one string element.
  ValueRef pushPacked(std::uint16_t words) {
    ValueRef v(m.data(numbers::pushSlot(m)));
    v.setHeader(numbers::makeHeader(Type::Packed, words));
    v.setWord(0, 1);
    // Two of the words go to the count and the element's header; a packed value of 5 words holds a
    // string of 3 words.
    const std::uint16_t stringWords = static_cast<std::uint16_t>(words - 2);
    v.setWord(1, numbers::makeHeader(Type::String, stringWords));
    for (std::uint16_t i = 0; i < stringWords; ++i) v.setWord(2 + i, 0x6161);
    return v;
  }

  // The failure message shows the message text for the number received, which is easier to read
  // than the bare `Msg` value.
  void expectError(void (*op)(Machine&), Msg msg) {
    try {
      op(m);
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, msg) << messageText(e.msg);
    }
  }

  // `f` must be declared before `m`, because `m` is bound to `f.m` in the constructor's
  // initializer list.
  EvalFixture f;
  Machine& m;
  std::uint16_t guard;
};

TEST_P(SlotBounds, LongestStringFitsItsSlot) {
  // Two characters per word: a string of `2 * wordLimit` characters fills the slot exactly.
  const std::size_t longest = 2u * m.config.wordLimit;
  pushString(longest - 1, 'a');
  // Appending one character to `longest - 1` reaches exactly `longest`; the next append below is
  // one character too many.
  pushString(1, 'b');
  numbers::addTop(m);
  EXPECT_EQ(numbers::topValue(m).header(), numbers::stringHeader(longest));
  EXPECT_EQ(numbers::topValue(m).payload()[longest - 1], 'b');
  pushString(1, 'c');
  expectError(&numbers::addTop, Msg::Overflow);
  expectGuardsIntact();
}

TEST_P(SlotBounds, LongestPackedValueFitsItsSlot) {
  const std::uint16_t limit = m.config.wordLimit;
  pushPacked(static_cast<std::uint16_t>(limit - 1));
  numbers::pushWord(m, 0);
  // Appending the integer 0 as an element brings the packed value from `limit - 1` words to
  // exactly `limit`, with two elements.
  numbers::addTop(m);
  EXPECT_EQ(numbers::topValue(m).header(), numbers::makeHeader(Type::Packed, limit));
  EXPECT_EQ(numbers::packedCount(numbers::topValue(m)), 2u);
  numbers::pushWord(m, 0);
  expectError(&numbers::addTop, Msg::Overflow);
  // Resetting the stack also discards the guard slot, so a new guard is pushed before the next
  // case.
  numbers::resetCalcStack(m);
  guard = numbers::pushSlot(m);
  ValueRef(m.data(guard)).setHeader(numbers::makeHeader(Type::Integer, 1));
  ValueRef(m.data(guard)).setWord(0, kGuardWord);
  // Concatenating a 3-word packed value onto one of `limit - 1` words needs more than `limit`
  // words.
  pushPacked(static_cast<std::uint16_t>(limit - 1));
  pushPacked(3);
  expectError(&numbers::addTop, Msg::Overflow);
  expectGuardsIntact();
}

TEST_P(SlotBounds, LongestProductAndQuotientFitTheirSlots) {
  const std::uint16_t limit = m.config.wordLimit;
  // 65535 * 65536^(L-1) has exactly L words; 65536 * 65536^(L-1) has L+1.
  auto pushTopWordOnly = [&](std::uint16_t top) {
    ValueRef v(m.data(numbers::pushSlot(m)));
    v.setHeader(numbers::makeHeader(Type::Integer, limit));
    for (std::uint16_t i = 0; i + 1 < limit; ++i) v.setWord(i, 0);
    v.setWord(limit - 1u, top);
  };
  pushTopWordOnly(1);
  numbers::pushWord(m, 65535);
  // 65536^(L-1) times 65535 is still L words, since 65535 fits in one word.
  numbers::multiplyTop(m);
  EXPECT_EQ(numbers::topValue(m).length(), limit);
  numbers::pushWord(m, 7);
  numbers::quotientTop(m);
  EXPECT_EQ(numbers::topValue(m).length(), limit);
  // 65535 = 1 and 65536 = 2 (mod 7), and 2^3 = 1 (mod 7).
  EXPECT_EQ(numbers::resValue(m).word(0), 1u << ((limit - 1u) % 3u));
  numbers::drop(m);
  // `quotientTop` wrote its remainder into `res`, so the guard word is restored before the checks
  // at the end.
  numbers::resValue(m).setWord(0, kGuardWord);
  pushTopWordOnly(1);
  numbers::pushWord(m, 1);
  numbers::pushWord(m, 0);
  numbers::subtractTop(m);  // -1 + 65536^(L-1) * 1: still L words
  numbers::addTop(m);
  pushTopWordOnly(0x8000);
  numbers::pushWord(m, 2);
  // 0x8000 * 65536^(L-1) * 2 = 65536^L, which needs L+1 words.
  expectError(&numbers::multiplyTop, Msg::Overflow);
  expectGuardsIntact();
}

TEST_P(SlotBounds, RealsRationalsAndComplexValuesAtTheLimitStayInTheirSlots) {
  const std::uint16_t limit = m.config.wordLimit;
  // The two parts of a rational or complex value of L words each get this many words; the rest of
  // the L words is taken up by the part headers.
  const std::uint16_t half = static_cast<std::uint16_t>((limit - 2) / 2);  // words of each part
  // 65536^(k-1): k words, top word 1.
  auto pushPowerOfWord = [&](std::uint16_t k) {
    ValueRef v(m.data(numbers::pushSlot(m)));
    v.setHeader(numbers::makeHeader(Type::Integer, k));
    for (std::uint16_t i = 0; i + 1 < k; ++i) v.setWord(i, 0);
    v.setWord(k - 1u, 1);
  };
  // The largest precision: 1/3 shifts to exactly L words; a real divisor doubles the shift.
  m.settings.point = static_cast<std::uint16_t>(limit - 1);
  numbers::pushWord(m, 1);
  numbers::pushWord(m, 3);
  numbers::divideTop(m);
  EXPECT_EQ(numbers::topValue(m).length(), limit - 1u);
  numbers::pushWord(m, 2);
  ValueRef eps(m.data(numbers::pushSlot(m)));
  eps.setHeader(numbers::makeHeader(Type::Real, 1));
  eps.setWord(0, 1);
  // The real whose only word is 1 is 65536^-P; dividing 2 by it gives 2 * 65536^(L-1) at L-1
  // fraction words, which does not fit.
  expectError(&numbers::divideTop, Msg::Overflow);
  numbers::resetCalcStack(m);
  guard = numbers::pushSlot(m);
  ValueRef(m.data(guard)).setHeader(numbers::makeHeader(Type::Integer, 1));
  ValueRef(m.data(guard)).setWord(0, kGuardWord);
  numbers::pushWord(m, 1);
  numbers::pushWord(m, 3);
  numbers::divideTop(m);
  numbers::pushWord(m, 1);
  numbers::pushWord(m, 3);
  numbers::ratioTop(m);
  // The rational 1//3 is turned into a real at the largest precision before the addition, so the
  // sum stays a real that fits its slot.
  numbers::addTop(m);  // 1//3 made real at the largest precision
  EXPECT_EQ(numbers::topValue(m).type(), Type::Real);
  numbers::drop(m);
  // The division left `res` changed, so the guard is restored; later cases go back to precision 4.
  numbers::resValue(m).setWord(0, kGuardWord);
  m.settings.point = 4;

  // A rational of exactly L words: 65536^(h-1) // (65536^h - 1); adding 1 needs one word more.
  pushPowerOfWord(half);
  pushPowerOfWord(static_cast<std::uint16_t>(half + 1));
  numbers::pushWord(m, 1);
  // The denominator 65536^h - 1 is h all-ones words, the same length as the numerator 65536^(h-1).
  numbers::subtractTop(m);
  numbers::ratioTop(m);
  EXPECT_EQ(numbers::topValue(m).length(), limit);
  numbers::pushWord(m, 1);
  // Adding 1 makes the numerator numerator + denominator, which needs one word more than the slot
  // has.
  expectError(&numbers::addTop, Msg::Overflow);
  numbers::drop(m);

  // A complex value of exactly L words: a + a#i with parts of h words; times 65536 it is too long.
  pushPowerOfWord(half);
  numbers::pushWord(m, 3);
  numbers::multiplyTop(m);
  pushPowerOfWord(half);
  numbers::pushWord(m, 3);
  numbers::multiplyTop(m);
  ValueRef i(m.data(numbers::pushSlot(m)));
  // Builds 0 + 1#i by hand: a zero real part, then an integer imaginary part of 1.
  i.setHeader(numbers::makeHeader(Type::Complex, 3));
  i.setWord(0, numbers::kZeroHeader);
  i.setWord(1, numbers::makeHeader(Type::Integer, 1));
  i.setWord(2, 1);
  numbers::multiplyTop(m);
  // Gives a + a#i with a = 3 * 65536^(h-1), each part h words.
  numbers::addTop(m);
  EXPECT_EQ(numbers::topValue(m).length(), limit);
  numbers::pushWord(m, 65535);
  numbers::pushWord(m, 1);
  // 65535 + 1 = 65536 takes two words, so the multiplication lengthens each part by one word.
  numbers::addTop(m);
  expectError(&numbers::multiplyTop, Msg::Overflow);
  expectGuardsIntact();
}

INSTANTIATE_TEST_SUITE_P(Builds, SlotBounds, ::testing::Values(kStandard32, kStandard16, kLarge32, kLarge16));

TEST(PackedOperators, AppendConcatenateAndCompare) {
  EvalFixture f;
  Machine& m = f.m;
  // (1,2) as built by hand: count 2, then the two integers.
  auto pushPair = [&](std::uint16_t a, std::uint16_t b) {
    ValueRef v(m.data(numbers::pushSlot(m)));
    v.setHeader(numbers::makeHeader(Type::Packed, 5));
    v.setWord(0, 2);
    v.setWord(1, numbers::makeHeader(Type::Integer, 1));
    v.setWord(2, a);
    v.setWord(3, numbers::makeHeader(Type::Integer, 1));
    v.setWord(4, b);
  };
  pushPair(1, 2);
  numbers::pushWord(m, 3);
  numbers::addTop(m);
  EXPECT_EQ(numbers::packedCount(numbers::topValue(m)), 3u);
  pushPair(4, 5);
  numbers::addTop(m);
  EXPECT_EQ(numbers::packedCount(numbers::topValue(m)), 5u);
  // 11 words: the count word plus five elements of a header and one word each.
  EXPECT_EQ(numbers::topValue(m).length(), 11u);
  numbers::drop(m);

  pushPair(1, 2);
  pushPair(1, 2);
  EXPECT_EQ(numbers::compareEquality(m, numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes)),
                                     numbers::topValue(m)),
            numbers::kOutcomeEqual);
  // Word 4 holds the second element's value, so the two pairs now differ in that element only.
  numbers::topValue(m).setWord(4, 9);
  EXPECT_EQ(numbers::compareEquality(m, numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes)),
                                     numbers::topValue(m)),
            numbers::kOutcomeUnequal);
  numbers::resetCalcStack(m);

  // ( 1 ,a): elements in the print format, no trailing blank after the bracket.
  {
    ValueRef v(m.data(numbers::pushSlot(m)));
    v.setHeader(numbers::makeHeader(Type::Packed, 5));
    v.setWord(0, 2);
    v.setWord(1, numbers::makeHeader(Type::Integer, 1));
    v.setWord(2, 1);
    v.setWord(3, numbers::stringHeader(1));
    v.setWord(4, 'a');
    exec::printValue(m);
    EXPECT_EQ(f.output(), "( 1 ,a)");
    EXPECT_EQ(numbers::depth(m), 1u);
  }

  struct Refused {
    const char* name;
    void (*op)(Machine&);
    // Chooses whether the packed value is the operand pushed first or the one on top.
    bool packedLeft;
  };
  const Refused refused[] = {
      {"number + packed", &numbers::addTop, false},
      {"packed * number", &numbers::multiplyTop, true},
      {"packed - number", &numbers::subtractTop, true},
      {"packed < number", [](Machine& mm) { numbers::applyBinary(mm, text::tok::kLt); }, true},
      {"packed = number", [](Machine& mm) { numbers::applyBinary(mm, text::tok::kEq); }, true},
      {"-packed", &numbers::negateTop, true},
  };
  for (const auto& r : refused) {
    numbers::resetCalcStack(m);
    if (r.packedLeft) {
      pushPair(1, 2);
      numbers::pushWord(m, 2);
    } else {
      numbers::pushWord(m, 3);
      pushPair(1, 2);
    }
    // `negateTop` takes one operand, so the number on top is dropped and the packed value is left
    // alone.
    if (r.op == &numbers::negateTop) numbers::drop(m);
    try {
      r.op(m);
      ADD_FAILURE() << r.name << ": accepted";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, Msg::IllegalParameter) << r.name;
    }
  }
}

}  // namespace
}  // namespace kestra::testing
