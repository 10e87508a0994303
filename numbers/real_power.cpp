// `^` with a real or complex exponent, through the elementary functions' exp and log (reached by
// the hooks of the function table, which live above this floor):
//   a complex y, or a real |y| < 1:  x^y = exp(y * log x);
//   a real |y| >= 1:                 x^y = b^n * exp(f * log x), n the integer part of |y|, f the
//                                    fraction part with y's sign, b = x (y > 0) or 1 / x (y < 0).
#include "numbers/power.h"

#include "numbers/integer_ops.h"

#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/function_table.h"
#include "numbers/magnitude.h"
#include "numbers/operator_tables.h"
#include "numbers/word_span.h"

namespace kestra::numbers {
namespace {

void apply(const PairTable<BinaryHandler>& table, Machine& m, ValueRef left, ConstValueRef right) {
  table[classOf(left.header())][classOf(right.header())](m, left, right);
}

/// Pushes a copy of v and returns the new top.
ValueRef pushCopy(Machine& m, ConstValueRef v) {
  pushValue(m, v);
  return topValue(m);
}

/// out := exp(factor * log x).
void exponentialOfLog(Machine& m, ValueRef out, ConstValueRef factor, ConstValueRef x) {
  const ValueRef logarithm = pushCopy(m, x);
  kFunctions.logarithm(m, logarithm);
  out.assign(factor);
  apply(kOperatorTables.multiply, m, out, logarithm);
  kFunctions.exponential(m, out);
  drop(m);
}

}  // namespace

void fractionalPower(Machine& m, ValueRef left, ConstValueRef right) {
  const std::size_t point = m.settings.point;
  // The exponent lies in the first free slot: the first push takes it as it stands.
  const ValueRef y = pushCopy(m, right);
  const ValueRef x = pushCopy(m, left);
  if (y.type() == Type::Complex || y.length() <= point) {
    exponentialOfLog(m, left, y, x);
    drop(m);
    drop(m);
    return;
  }
  // n: the integer words of |y|; f: its fraction words with y's sign.
  const bool negative = y.negative();
  const ValueRef n = pushCopy(m, y);
  const std::size_t integerWords = magnitude::shiftDownWords(wordsFor(n, n.length()), magnitudeOf(y), point);
  setMagnitudeHeader(n, integerWords, false);
  const ValueRef f = y;
  setMagnitudeHeader(f, magnitude::normalizedLength(magnitudeOf(y).first(point)), negative, Type::Real);
  const ValueRef e(m.data(pushSlot(m)));
  exponentialOfLog(m, e, f, x);
  // b^n, with b = 1 / x for a negative exponent
  if (negative) {
    storeSmallInteger(left, 1);
    apply(kOperatorTables.divide, m, left, x);
  } else {
    left.assign(x);
  }
  powerValues(m, left, n);
  apply(kOperatorTables.multiply, m, left, e);
  for (int i = 0; i < 4; ++i) drop(m);
}

}  // namespace kestra::numbers
