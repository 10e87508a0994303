// Square roots, |z| and pi times a number.
#include "functions/elementary/complex_functions.h"
#include "functions/elementary/constants.h"
#include "functions/elementary/elementary.h"
#include "functions/elementary/real_functions.h"
#include "functions/elementary/real_values.h"
#include "functions/arguments.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/complex_ops.h"
#include "numbers/magnitude_theory.h"
#include "numbers/word_span.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;

/// x := floor(sqrt(x)).
void integerSqrt(Mantissa& x) {
  // The remainder that mag::squareRoot writes into rest is thrown away. Only the root's length is
  // kept, and then x is overwritten with the root, so a perfect square and the next smaller value
  // give the same result.
  Mantissa root;
  Mantissa rest;
  root.length = mag::squareRoot(root.room(), rest.room(), x.view()).root;
  x = root;
}

/// x := x * y, Msg::Overflow when the exact product passes the word limit.
void multiplyChecked(Mantissa& x, const Mantissa& y) {
  // x is also an input of the multiply, so the product is built in a separate mantissa and copied
  // back only after it is complete.
  Mantissa product;
  product.length = mag::multiply(product.room(), x.view(), y.view());
  x = product;
}

/// pi * x for a number x, keeping every fraction word of the product however long x is.
void piTimes(Machine& m, ValueRef v) {
  const std::size_t f = fractionWords(m);
  const std::size_t limit = mag::wordLimit();
  Mantissa x;
  const bool negative = mantissaOf(m, v, x);
  if (x.length > limit - 1) raise(Msg::IllegalParameter);
  Mantissa pi;
  std::size_t extra = 0;
  // Both branches leave f fraction words after the drop. Below one, pi has f fraction words, so
  // the product has 2f and f are dropped. Otherwise pi gets extra more: for f = 4 and x.length =
  // 6, extra = 2, pi has 6 fraction words, the product has 4 + 6 = 10, and dropping 6 leaves 4.
  if (belowOne(x, f)) {
    constantAt(m, numbers::Constant::Pi, f, pi);
  } else {
    extra = x.length - f;
    // x and this pi are each about f + extra words long, so their product needs about twice that.
    // The request is refused before the multiply would pass the word limit.
    if (2 * (extra + f) > limit) raise(Msg::IllegalParameter);
    constantAt(m, numbers::Constant::Pi, f + extra, pi);
  }
  multiplyChecked(x, pi);
  dropWords(x, f + extra);
  storeReal(v, x, negative);
}

}  // namespace

// The sign from mantissaOf is ignored, so the caller must route negative arguments elsewhere. Zero
// is stored directly, without the shift and root.
void realSqrt(Machine& m, ValueRef v) {
  const std::size_t f = fractionWords(m);
  Mantissa x;
  mantissaOf(m, v, x);
  if (x.isZero()) {
    v.setZero();
    return;
  }
  // Shifting by 16f bits gives the mantissa 2f fraction words, so its integer root has f. For f =
  // 1 and x = 2, the mantissa 131072 becomes 2^33, whose floor root 92681 is 92681/65536, about
  // 1.41421.
  shiftUp(x, 16 * f);
  integerSqrt(x);
  storeReal(v, x, false);
}

void complexMagnitude(Machine& m, ValueRef v) {
  const ConstValueRef a = numbers::firstPart(v);
  const ConstValueRef b = numbers::secondPart(v);
  if (a.isZero()) {
    v.assign(b);
    setSign(v, false);
    return;
  }
  const bool integers = a.type() == Type::Integer && b.type() == Type::Integer;
  Mantissa x;
  Mantissa y;
  if (integers) {
    x.assign(numbers::magnitudeOf(a));
    y.assign(numbers::magnitudeOf(b));
  } else {
    mantissaOf(m, a, x);
    mantissaOf(m, b, y);
  }
  Mantissa sum;
  // Each square has 2f fraction words, so the root of the sum comes back with f, the same trick
  // that realSqrt uses.
  sum.length = mag::square(sum.room(), x.view());
  y.length = mag::square(y.room(), y.view());
  addTo(sum, y);
  // Integer parts are squared exactly first and pass through realSqrt only at the end, so there is
  // a single rounding.
  if (integers) {
    // The integer a^2 + b^2 through the real square root.
    storeInteger(v, sum);
    realSqrt(m, v);
    return;
  }
  // Two mantissas squared: the root of their sum carries `point` fraction words.
  integerSqrt(sum);
  storeReal(v, sum, false);
}

// The root is u + i·b/(2u), where u = sqrt((|z| + |a|)/2). When a < 0 the parts swap. For 3+4i:
// |z| = 5, u = sqrt(4) = 2, b/(2u) = 1, giving 2+i. For -4: u = sqrt((4+4)/2) = 2, giving 0+2i.
void complexSqrt(Machine& m, ValueRef v) {
  const ValueRef a = pushCopy(m, numbers::firstPart(v));
  const ValueRef b = pushCopy(m, numbers::secondPart(v));
  const ValueRef u = pushCopy(m, v);
  complexMagnitude(m, u);
  const bool leftHalf = a.negative();
  if (leftHalf) {
    subtractValues(m, u, a);
  } else {
    addValues(m, u, a);
  }
  halveValue(m, u);
  realSqrt(m, u);
  // w := b / (2u)
  const ValueRef w = pushCopy(m, u);
  addValues(m, w, u);
  const ValueRef quotient = pushCopy(m, b);
  divideValues(m, quotient, w);
  if (leftHalf) {
    numbers::makeComplex(m, v, quotient, u);
  } else {
    numbers::makeComplex(m, v, u, quotient);
  }
  // This drops the five values pushed above: a, b, u, w and quotient.
  for (int i = 0; i < 5; ++i) numbers::drop(m);
}

void execSqrt(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  if (isComplexArgument(v)) {
    complexSqrt(m, v);
    return;
  }
  if (!isNegativeNumber(v)) {
    realSqrt(m, v);
    return;
  }
  // sqrt(-x) = 0 + i sqrt(x)
  const ValueRef root = pushNegated(m, v);
  realSqrt(m, root);
  const ValueRef zero = pushZero(m);
  numbers::makeComplex(m, v, zero, root);
  // This drops root and zero once makeComplex has built the result into v.
  numbers::drop(m);
  numbers::drop(m);
}

void execPiTimes(Machine& m) {
  readLastArgument(m);
  // piTimes is handed to changeEachPart, which applies it to the parts of the value.
  changeEachPart(m, numbers::topValue(m), piTimes);
}

}  // namespace kestra::functions
