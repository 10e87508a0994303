// atan of a real argument and the argument of a number.
#include "functions/elementary/complex_functions.h"
#include "functions/elementary/constants.h"
#include "functions/elementary/elementary.h"
#include "functions/elementary/real_functions.h"
#include "functions/elementary/real_values.h"
#include "functions/elementary/series_limit.h"
#include "functions/arguments.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "numbers/real_ops.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Constant;
using numbers::ValueRef;

/// s := u - u^3/3 + u^5/5 - ..., each power and term truncated.
void atanSeries(SignedMantissa& s, const Mantissa& u, std::size_t f) {
  // The series starts from s = u, and u2 = u^2 is formed once so that each later power costs one
  // multiplication.
  s.value = u;
  s.negative = false;
  Mantissa u2 = u;
  multiplyTruncated(u2, u, f);
  Mantissa power = u;
  multiplyTruncated(power, u2, f);
  Mantissa term;
  // Terms for k = 3, 7, 11 … are subtracted (k % 4 == 3) and those for k = 5, 9 … added. The loop
  // ends at the first term that truncates to zero, so a smaller u needs fewer terms.
  for (std::uint32_t k = 3;; k += 2) {
    checkSeriesCounter(k);
    term.assign(power.view());
    divideBySmall(term, k);
    if (term.isZero()) return;
    accumulate(s, term, k % 4 == 3);
    multiplyTruncated(power, u2, f);
  }
}

/// u := (num) / (u + addend) as a real quotient, where num was formed from u.
void reduceBy(Mantissa& u, const Mantissa& numerator, std::uint16_t addend, std::size_t f) {
  // The addend becomes a real at f fraction words by scaling one, so the denominator is u +
  // addend.
  Mantissa denominator = u;
  Mantissa a;
  setOne(a, f);
  multiplyBySmall(a, addend);
  addTo(denominator, a);
  realQuotientOf(u, numerator, denominator, f);
}

/// atan u = atan(2^-bits) + atan((2^bits u - 1) / (u + 2^bits)): adds the constant to `a` and
/// leaves the reduced argument in u.
void peelAtanOfPowerOfTwo(Machine& m, Constant atanOfPower, unsigned bits, SignedMantissa& a, Mantissa& u,
                          const Mantissa& one, std::size_t f) {
  // This is only called when 2^bits u is at least 1, so the numerator stays non-negative. Example:
  // bits = 1, u = 0.75 gives (1.5 - 1) / 2.75 ≈ 0.1818, and atan 0.5 + atan 0.1818 ≈ 0.6435 = atan
  // 0.75.
  Mantissa peeled;
  constantAt(m, atanOfPower, f, peeled);
  accumulate(a, peeled, false);
  Mantissa numerator = u;
  shiftUp(numerator, bits);
  subtractFrom(numerator, one);
  reduceBy(u, numerator, std::uint16_t(1u << bits), f);
}

/// The mantissa of pi at f fraction words shifted right by `bits` (pi/2, pi/4).
void piShifted(Machine& m, std::size_t bits, Mantissa& x) {
  constantAt(m, Constant::Pi, fractionWords(m), x);
  shiftDown(x, bits);
}

/// out := pi / 2^bits as a real.
void storePiShifted(Machine& m, std::size_t bits, ValueRef out) {
  Mantissa x;
  piShifted(m, bits, x);
  storeReal(out, x, false);
}

}  // namespace

void realAtan(Machine& m, ValueRef v) {
  const std::size_t f = fractionWords(m);
  Mantissa u;
  // u holds |v| and `negative` its sign; atan is odd, so the sign is only reapplied at the end.
  const bool negative = mantissaOf(m, v, u);
  if (u.isZero()) {
    v.setZero();
    return;
  }
  Mantissa one;
  setOne(one, f);
  const int order = mag::compare(u.view(), one.view());
  if (order == 0) {
    piShifted(m, 2, u);
    storeReal(v, u, negative);
    return;
  }
  const bool complement = order > 0;
  // For |v| > 1 the work is done on 1/|v|, which keeps u below one for the reductions and the
  // series.
  if (complement) {
    Mantissa unit;
    unit.assign(1);
    shiftedQuotient(u, unit, 2 * f, u);
  }
  SignedMantissa a;
  Mantissa peeled;
  bool subtractSeries = false;
  // Each step shrinks u: from [1/2, 1) to below 1/3, and from [1/4, 1/2) to below 1/4.
  if (leadingWordAtLeast(u, f, 0x8000)) peelAtanOfPowerOfTwo(m, Constant::AtanHalf, 1, a, u, one, f);
  if (leadingWordAtLeast(u, f, 0x4000)) peelAtanOfPowerOfTwo(m, Constant::AtanQuarter, 2, a, u, one, f);
  // For u in [1/8, 1/4), for example u = 0.2: (1 - 0.8) / 4.2 ≈ 0.0476, and atan 0.25 - atan
  // 0.0476 ≈ 0.1974 = atan 0.2.
  if (leadingWordAtLeast(u, f, 0x2000)) {
    // atan u = atan(1/4) - atan((1 - 4u) / (u + 4))
    constantAt(m, Constant::AtanQuarter, f, peeled);
    accumulate(a, peeled, false);
    Mantissa numerator = one;
    Mantissa fourU = u;
    shiftUp(fourU, 2);
    subtractFrom(numerator, fourU);
    reduceBy(u, numerator, 4, f);
    subtractSeries = true;
  }
  SignedMantissa s;
  atanSeries(s, u, f);
  // The series is subtracted after the last reduction, so its own sign is flipped against
  // subtractSeries.
  accumulate(a, s.value, subtractSeries != s.negative);
  if (complement) {
    // atan x = pi/2 - atan(1/x)
    piShifted(m, 1, peeled);
    // Negating a and then adding pi/2 gives pi/2 - a.
    a.negative = !a.negative;
    accumulate(a, peeled, false);
  }
  storeReal(v, a.value, negative != a.negative);
}

// theta is first atan(min/max) of |a| and |b|, so the quotient never exceeds one; it is then
// folded into the right quadrant. Example: -1 + i gives atan 1 = pi/4, then pi - pi/4 = 3pi/4.
void complexArgument(Machine& m, ValueRef v) {
  const bool aNegative = numbers::firstPart(v).negative();
  const bool bNegative = numbers::secondPart(v).negative();
  const ValueRef a = pushCopy(m, numbers::firstPart(v));
  const ValueRef b = pushCopy(m, numbers::secondPart(v));
  setSign(a, false);
  setSign(b, false);
  const bool aAtLeastB = (numbers::compareOrdering(m, a, b) & numbers::kOutcomeLess) == 0;
  const ValueRef theta = pushCopy(m, aAtLeastB ? b : a);
  divideValues(m, theta, aAtLeastB ? a : b);
  realAtan(m, theta);
  const ValueRef pi = pushZero(m);
  if (!aAtLeastB) {
    // pi/2 - atan(|a| / |b|)
    storePiShifted(m, 1, pi);
    subtractValues(m, pi, theta);
    theta.assign(pi);
  }
  if (aNegative) {
    storePiShifted(m, 0, pi);
    subtractValues(m, pi, theta);
    theta.assign(pi);
  }
  if (bNegative) setSign(theta, true);
  v.assign(theta);
  // This drops the four values pushed here: a, b, theta and pi.
  for (int i = 0; i < 4; ++i) numbers::drop(m);
}

void numberArgument(Machine& m, ValueRef v) {
  // A negative number has argument pi; zero and positive numbers have 0.
  if (isNegativeNumber(v)) {
    storePiShifted(m, 0, v);
  } else {
    v.setZero();
  }
}

void execAtan(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  if (isComplexArgument(v)) {
    complexAtan(m, v);
  } else {
    realAtan(m, v);
  }
}

void execArg(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  if (isComplexArgument(v)) {
    complexArgument(m, v);
  } else {
    numberArgument(m, v);
  }
}

}  // namespace kestra::functions
