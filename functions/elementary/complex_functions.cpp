// The elementary functions of complex arguments, and the handlers that choose between the real
// and the complex routine.
#include "functions/elementary/complex_functions.h"

#include "functions/arguments.h"
#include "functions/elementary/elementary.h"
#include "functions/elementary/real_functions.h"
#include "functions/elementary/real_values.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/complex_ops.h"
#include "numbers/integer_ops.h"
#include "numbers/work_value.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::ValueRef;

/// Pushes the integer n and returns it.
ValueRef pushInteger(Machine& m, std::uint16_t n) {
  numbers::pushWord(m, n);
  return numbers::topValue(m);
}

/// Pushes the complex value 0 + n #i and returns it.
ValueRef pushImaginary(Machine& m, std::uint16_t n) {
  numbers::WorkValue zero;
  zero.ref().setZero();
  numbers::WorkValue im;
  numbers::storeSmallInteger(im.ref(), n);
  const ValueRef out = pushZero(m);
  numbers::makeComplex(m, out, zero.ref(), im.ref());
  return out;
}

/// Drops the `n` values pushed last.
void dropValues(Machine& m, int n) {
  for (int i = 0; i < n; ++i) numbers::drop(m);
}

/// (e^v + e^-v) / 2 (`cosine`) or (e^v - e^-v) / 2, with e^-v the quotient 1 / e^v and the
/// halving a one-bit shift.
void hyperbolic(Machine& m, ValueRef v, bool cosine) {
  const ValueRef e = pushCopy(m, v);
  exponential(m, e);
  const ValueRef reciprocal = pushInteger(m, 1);
  divideValues(m, reciprocal, e);
  if (cosine) {
    addValues(m, e, reciprocal);
  } else {
    subtractValues(m, e, reciprocal);
  }
  halveValue(m, e);
  v.assign(e);
  dropValues(m, 2);
}

/// sin z (`cosine` clear) or cos z from sin a, cos a, cosh b and sinh b.
void complexSineOrCosine(Machine& m, ValueRef v, bool cosine) {
  const ValueRef sine = pushCopy(m, numbers::firstPart(v));
  realSin(m, sine);
  const ValueRef cosineA = pushCopy(m, numbers::firstPart(v));
  realCos(m, cosineA);
  const ValueRef coshB = pushCopy(m, numbers::secondPart(v));
  hyperbolic(m, coshB, true);
  const ValueRef sinhB = pushCopy(m, numbers::secondPart(v));
  hyperbolic(m, sinhB, false);
  if (cosine) {
    // cos a cosh b - i sin a sinh b
    multiplyValues(m, cosineA, coshB);
    multiplyValues(m, sinhB, sine);
    numbers::makeComplex(m, v, cosineA, pushNegated(m, sinhB));
    numbers::drop(m);
  } else {
    // sin a cosh b + i cos a sinh b
    multiplyValues(m, sine, coshB);
    multiplyValues(m, cosineA, sinhB);
    numbers::makeComplex(m, v, sine, cosineA);
  }
  dropValues(m, 4);
}

/// Reads the one argument and applies the real routine to a number, the complex one to a
/// complex value.
void applyToArgument(Machine& m, void (*real)(Machine&, ValueRef), void (*complex)(Machine&, ValueRef)) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  if (isComplexArgument(v)) {
    complex(m, v);
  } else {
    real(m, v);
  }
}

}  // namespace

void exponential(Machine& m, ValueRef v) {
  if (isComplexArgument(v)) {
    complexExp(m, v);
  } else {
    realExp(m, v);
  }
}

void logarithm(Machine& m, ValueRef v) {
  if (isComplexArgument(v)) {
    complexLog(m, v);
    return;
  }
  if (!isNegativeNumber(v)) {
    realLog(m, v);
    return;
  }
  const ValueRef magnitude = pushNegated(m, v);
  realLog(m, magnitude);
  const ValueRef argument = pushCopy(m, v);
  numberArgument(m, argument);
  numbers::makeComplex(m, v, magnitude, argument);
  dropValues(m, 2);
}

void complexExp(Machine& m, ValueRef v) {
  const ValueRef e = pushCopy(m, numbers::firstPart(v));
  realExp(m, e);
  const ValueRef re = pushCopy(m, numbers::secondPart(v));
  realCos(m, re);
  multiplyValues(m, re, e);
  const ValueRef im = pushCopy(m, numbers::secondPart(v));
  realSin(m, im);
  multiplyValues(m, im, e);
  numbers::makeComplex(m, v, re, im);
  dropValues(m, 3);
}

void complexLog(Machine& m, ValueRef v) {
  const ValueRef magnitude = pushCopy(m, v);
  complexMagnitude(m, magnitude);
  realLog(m, magnitude);
  const ValueRef argument = pushCopy(m, v);
  complexArgument(m, argument);
  numbers::makeComplex(m, v, magnitude, argument);
  dropValues(m, 2);
}

void complexSin(Machine& m, ValueRef v) { complexSineOrCosine(m, v, false); }
void complexCos(Machine& m, ValueRef v) { complexSineOrCosine(m, v, true); }

void complexTan(Machine& m, ValueRef v) {
  const ValueRef e = pushImaginary(m, 2);
  multiplyValues(m, e, v);
  exponential(m, e);
  const ValueRef one = pushInteger(m, 1);
  const ValueRef numerator = pushCopy(m, e);
  subtractValues(m, numerator, one);
  const ValueRef denominator = pushImaginary(m, 1);
  addValues(m, e, one);
  multiplyValues(m, denominator, e);
  divideValues(m, numerator, denominator);
  v.assign(numerator);
  dropValues(m, 4);
}

void complexAtan(Machine& m, ValueRef v) {
  const ValueRef numerator = pushImaginary(m, 1);
  subtractValues(m, numerator, v);
  const ValueRef denominator = pushImaginary(m, 1);
  addValues(m, denominator, v);
  divideValues(m, numerator, denominator);
  logarithm(m, numerator);
  const ValueRef twoI = pushImaginary(m, 2);
  divideValues(m, numerator, twoI);
  v.assign(numerator);
  dropValues(m, 3);
}

void execExp(Machine& m) { applyToArgument(m, &realExp, &complexExp); }
void execSin(Machine& m) { applyToArgument(m, &realSin, &complexSin); }
void execCos(Machine& m) { applyToArgument(m, &realCos, &complexCos); }
void execTan(Machine& m) { applyToArgument(m, &realTan, &complexTan); }

void execLog(Machine& m) {
  readLastArgument(m);
  logarithm(m, numbers::topValue(m));
}

void execSinh(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  isComplexArgument(v);  // a number or a complex value, else IP
  hyperbolic(m, v, false);
}

void execCosh(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  isComplexArgument(v);  // a number or a complex value, else IP
  hyperbolic(m, v, true);
}

}  // namespace kestra::functions
