/*
 * Bridges stack values and fixed-point mantissas for the elementary functions, and routes the
 * arithmetic operators through kOperatorTables, indexed by the class of each operand's header.
 * Temporaries live on the calculation stack. pushCopy, pushNegated and pushZero return the new
 * top, and their callers drop it once the result is written back. subtractValues and
 * changeEachPart drop their own temporaries before returning.
 */
#include "functions/elementary/real_values.h"

#include <algorithm>

#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/complex_ops.h"
#include "numbers/operator_tables.h"
#include "numbers/real_ops.h"
#include "numbers/type_class.h"
#include "numbers/word_span.h"
#include "numbers/work_value.h"

namespace kestra::functions {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;

std::size_t fractionWords(const Machine& m) { return m.settings.point; }

bool isComplexArgument(ConstValueRef v) {
  switch (v.type()) {
    case Type::Integer:
    case Type::Rational:
    case Type::Real:
      return false;
    case Type::Complex:
      return true;
    // Strings, packed values, polynomials and every other type end in Msg::IllegalParameter.
    default:
      raise(Msg::IllegalParameter);
  }
}

bool isNegativeNumber(ConstValueRef v) {
  // A rational carries its sign on its first part, so that part's sign is read instead of the
  // header.
  return v.type() == Type::Rational ? numbers::firstPart(v).negative() : v.negative();
}

bool mantissaOf(Machine& m, ConstValueRef v, Mantissa& x) {
  if (isComplexArgument(v)) raise(Msg::IllegalParameter);
  // A real is read as it stands; any other number goes through toReal into a temporary WorkValue
  // at the current point.
  if (v.type() == Type::Real) {
    x.assign(numbers::magnitudeOf(v));
    return v.negative();
  }
  numbers::WorkValue real;
  numbers::toReal(m, real.ref(), v);
  x.assign(numbers::magnitudeOf(real.ref()));
  return real.ref().negative();
}

void storeReal(ValueRef out, const Mantissa& x, bool negative) {
  // The length is checked before any word is copied into `out`.
  if (x.length > mag::wordLimit()) raise(Msg::Overflow);
  std::copy(x.words.begin(), x.words.begin() + static_cast<std::ptrdiff_t>(x.length),
            numbers::wordsFor(out, x.length).begin());
  numbers::setMagnitudeHeader(out, x.length, negative, Type::Real);
}

void setSign(ValueRef v, bool negative) {
  // A zero value is left unsigned.
  if (v.isZero()) return;
  // The sign bit is cleared first and set again only for `negative`, leaving the other header bits
  // as they were.
  const auto h = static_cast<std::uint16_t>(v.header() & ~numbers::kSignBit);
  v.setHeader(negative ? static_cast<std::uint16_t>(h | numbers::kSignBit) : h);
}

namespace {

void apply(const numbers::PairTable<numbers::BinaryHandler>& table, Machine& m, ValueRef left, ConstValueRef right) {
  table[numbers::classOf(left.header())][numbers::classOf(right.header())](m, left, right);
}

/// Halves an integer or a real in place.
void halveNumber(Machine& m, ValueRef v) {
  if (v.isZero()) return;
  // An odd integer needs a fraction bit, so it becomes a real first: 7 becomes 3.5, while 6 shifts
  // exactly to the integer 3.
  if (v.type() == Type::Integer && (v.word(0) & 1) != 0) numbers::toReal(m, v, v);
  Mantissa x;
  x.assign(numbers::magnitudeOf(v));
  shiftDown(x, 1);
  // A one-word shift can reach zero, as for the smallest real, which becomes the zero value.
  if (x.isZero()) {
    v.setZero();
    return;
  }
  std::copy(x.words.begin(), x.words.begin() + static_cast<std::ptrdiff_t>(x.length),
            numbers::wordsFor(v, x.length).begin());
  // The header keeps the value's original sign and type.
  numbers::setMagnitudeHeader(v, x.length, v.negative(), v.type());
}

}  // namespace

void addValues(Machine& m, ValueRef left, ConstValueRef right) { apply(numbers::kOperatorTables.add, m, left, right); }

void subtractValues(Machine& m, ValueRef left, ConstValueRef right) {
  // left - right is left + (-right); the negated copy sits on the stack only until the addition is
  // done.
  addValues(m, left, pushNegated(m, right));
  numbers::drop(m);
}

void multiplyValues(Machine& m, ValueRef left, ConstValueRef right) {
  apply(numbers::kOperatorTables.multiply, m, left, right);
}

void divideValues(Machine& m, ValueRef left, ConstValueRef right) {
  apply(numbers::kOperatorTables.divide, m, left, right);
}

void halveValue(Machine& m, ValueRef v) { changeEachPart(m, v, halveNumber); }

void changeEachPart(Machine& m, ValueRef v, void (*step)(Machine&, ValueRef)) {
  if (v.type() != Type::Complex) return step(m, v);
  // Each part is copied into its own stack slot so that `step` can rewrite it in place with a
  // slot's room.
  const ValueRef re = pushCopy(m, numbers::firstPart(v));
  const ValueRef im = pushCopy(m, numbers::secondPart(v));
  step(m, re);
  step(m, im);
  // v is rebuilt from both changed parts, and then both temporaries are dropped.
  numbers::makeComplex(m, v, re, im);
  numbers::drop(m);
  numbers::drop(m);
}

ValueRef pushCopy(Machine& m, ConstValueRef v) {
  numbers::pushValue(m, v);
  return numbers::topValue(m);
}

ValueRef pushNegated(Machine& m, ConstValueRef v) {
  const ValueRef negated = pushCopy(m, v);
  numbers::kOperatorTables.negate[numbers::classOf(negated.header())](m, negated);
  return negated;
}

ValueRef pushZero(Machine& m) {
  // The slot is zeroed so that a caller gets a valid value even before it writes one.
  const ValueRef v = numbers::valueAt(m, numbers::pushSlot(m));
  v.setZero();
  return v;
}

}  // namespace kestra::functions
