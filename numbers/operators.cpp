/*
 * Applies the expression operators to the two top calculation-stack values. applyBinary pops the
 * right operand and calls the token's kApplyTable entry, with the new top as the left operand and
 * result slot. `+`, `-` and the comparisons first take a fast path when bothAddableIntegers holds
 * for both headers, and store a small integer into the left slot. Every other case indexes
 * kOperatorTables by the class of each header. Comparisons reduce the handlers' outcome bits to a
 * stored 1 or 0.
 */
#include "numbers/operators.h"

#include <array>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"
#include "numbers/operator_tables.h"
#include "numbers/power.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tok = text::tok;

using Apply = ApplyHandler;

// Comparison tokens start here. Token minus this base is the mask of outcome bits that make the
// comparison true.
constexpr std::uint8_t kComparisonBase = 0xD0;

[[noreturn]] void applyUnknown(Machine&, ValueRef, ValueRef) { raise(Msg::SyntaxError); }

// Templated on a member pointer, so one function serves each operator that is only a table lookup.
template <PairTable<BinaryHandler> OperatorTables::*Table>
void applyTable(Machine& m, ValueRef left, ValueRef right) {
  (kOperatorTables.*Table)[classOf(left.header())][classOf(right.header())](m, left, right);
}

void applyAdd(Machine& m, ValueRef left, ValueRef right) {
  const std::uint16_t hl = left.header();
  const std::uint16_t hr = right.header();
  if (bothAddableIntegers(hl, hr)) {
    storeSmallInteger(left, smallIntegerValue(left) + smallIntegerValue(right));
    return;
  }
  kOperatorTables.add[classOf(hl)][classOf(hr)](m, left, right);
}

bool isStringOrPacked(std::uint8_t c) { return c == kS || c == kP; }

/// The right operand negated (in its freed slot), then `+`; strings and packed values refuse.
void applySubtract(Machine& m, ValueRef left, ValueRef right) {
  const std::uint16_t hl = left.header();
  const std::uint16_t hr = right.header();
  if (bothAddableIntegers(hl, hr)) {
    storeSmallInteger(left, smallIntegerValue(left) - smallIntegerValue(right));
    return;
  }
  const std::uint8_t cl = classOf(hl);
  const std::uint8_t cr = classOf(hr);
  if (isStringOrPacked(cl) || isStringOrPacked(cr)) raise(Msg::IllegalParameter);
  kOperatorTables.negate[cr](m, right);
  kOperatorTables.add[cl][cr](m, left, right);
}

void storeTruth(ValueRef v, bool truth) { storeSmallInteger(v, truth ? 1 : 0); }

// `=` and `<>` use the equality rules; the other comparisons use the ordering rules, which refuse
// more pairs. On the fast path, 3 against 5 gives kOutcomeLess (4), and the result is 1 only if
// the token's mask contains bit 4.
template <std::uint8_t Token>
void applyComparison(Machine& m, ValueRef left, ValueRef right) {
  constexpr unsigned kMask = Token - kComparisonBase;
  constexpr bool kEqualityOnly = Token == tok::kEq || Token == tok::kNe;
  const std::uint16_t hl = left.header();
  const std::uint16_t hr = right.header();
  if (bothAddableIntegers(hl, hr)) {
    const std::int64_t a = smallIntegerValue(left);
    const std::int64_t b = smallIntegerValue(right);
    const unsigned outcome = a == b ? kOutcomeEqual : (a > b ? kOutcomeGreater : kOutcomeLess);
    storeTruth(left, (outcome & kMask) != 0);
    return;
  }
  const unsigned outcome = kEqualityOnly ? compareEquality(m, left, right) : compareOrdering(m, left, right);
  storeTruth(left, (outcome & kMask) != 0);
}

// Both operands are already evaluated. The result is 1 or 0, and only the zero header counts as
// false.
void applyAnd(Machine&, ValueRef left, ValueRef right) { storeTruth(left, isTrue(left) && isTrue(right)); }
void applyOr(Machine&, ValueRef left, ValueRef right) { storeTruth(left, isTrue(left) || isTrue(right)); }

// Filling with applyUnknown first makes every token without an operator raise SyntaxError.
constexpr std::array<Apply, 256> makeApplyTable() {
  std::array<Apply, 256> t{};
  t.fill(&applyUnknown);
  t[tok::kOr] = &applyOr;
  t[tok::kAnd] = &applyAnd;
  t[tok::kEq] = &applyComparison<tok::kEq>;
  t[tok::kGt] = &applyComparison<tok::kGt>;
  t[tok::kGe] = &applyComparison<tok::kGe>;
  t[tok::kLt] = &applyComparison<tok::kLt>;
  t[tok::kLe] = &applyComparison<tok::kLe>;
  t[tok::kNe] = &applyComparison<tok::kNe>;
  t[tok::kPlus] = &applyAdd;
  t[tok::kMinus] = &applySubtract;
  t[tok::kTimes] = &applyTable<&OperatorTables::multiply>;
  t[tok::kSlash] = &applyTable<&OperatorTables::divide>;
  t[tok::kAt] = &applyTable<&OperatorTables::remainder>;
  t[tok::kBackslash] = &applyTable<&OperatorTables::quotient>;
  t[tok::kRatio] = &applyTable<&OperatorTables::ratio>;
  t[tok::kCaret] = &powerValues;
  return t;
}

}  // namespace

constinit const std::array<ApplyHandler, 256> kApplyTable = makeApplyTable();

void applyBinary(Machine& m, std::uint8_t token) {
  // The pop must come first: after it, m.calc.top is the left operand's slot, and the returned
  // offset is the right operand's.
  const std::uint16_t right = popForBinary(m.calc);
  std::uint8_t* data = m.data(0);
  kApplyTable[token](m, ValueRef(data + m.calc.top), ValueRef(data + right));
}

void negateTop(Machine& m) {
  const ValueRef v = topValue(m);
  kOperatorTables.negate[classOf(v.header())](m, v);
}

void addTop(Machine& m) { applyBinary(m, tok::kPlus); }
void subtractTop(Machine& m) { applyBinary(m, tok::kMinus); }
void multiplyTop(Machine& m) { applyBinary(m, tok::kTimes); }
void divideTop(Machine& m) { applyBinary(m, tok::kSlash); }
void quotientTop(Machine& m) { applyBinary(m, tok::kBackslash); }
void remainderTop(Machine& m) { applyBinary(m, tok::kAt); }
void ratioTop(Machine& m) { applyBinary(m, tok::kRatio); }
void powerTop(Machine& m) { applyBinary(m, tok::kCaret); }

// Complex and packed equality call back into this dispatch for their parts and elements.
unsigned compareEquality(Machine& m, ConstValueRef left, ConstValueRef right) {
  return kOperatorTables.equality[classOf(left.header())][classOf(right.header())](m, left, right);
}

unsigned compareOrdering(Machine& m, ConstValueRef left, ConstValueRef right) {
  return kOperatorTables.ordering[classOf(left.header())][classOf(right.header())](m, left, right);
}

}  // namespace kestra::numbers
