// sin, cos and tan of real arguments.
#include "functions/elementary/real_functions.h"

#include <algorithm>

#include "functions/elementary/constants.h"
#include "functions/elementary/real_values.h"
#include "functions/elementary/series_limit.h"

namespace kestra::functions {
namespace {

using numbers::Constant;

/// s := the series of cos t (`cosine`) or sin t for 0 <= t, each term truncated:
/// cos t = 1 - t^2/2! + t^4/4! ..., sin t = t - t^3/3! + ...; the term after k (the second
/// divisor of a step) is subtracted when bit 1 of k is set.
void sineCosineSeries(SignedMantissa& s, const Mantissa& t, bool cosine, std::size_t f) {
  Mantissa t2 = t;
  multiplyTruncated(t2, t, f);
  Mantissa term;
  std::uint32_t k;
  if (cosine) {
    setOne(s.value, f);
    term = t2;
    k = 0;
  } else {
    s.value = t;
    term = t;
    multiplyTruncated(term, t2, f);
    k = 1;
  }
  s.negative = false;
  for (;;) {
    checkSeriesCounter(k + 2);
    // floor(floor(T / (k + 1)) / (k + 2)) is floor(T / ((k + 1)(k + 2))): one division.
    divideBySmall(term, std::uint64_t{k + 1} * (k + 2));
    k += 2;
    if (term.isZero()) return;
    accumulate(s, term, (k & 2) != 0);
    multiplyTruncated(term, t2, f);
  }
}

/// r := sin or cos of the real x = (mantissa, sign): reduced modulo pi with as many extra words as
/// x has integer words (x extended by words of 65535), then into [0, pi/4] by the identities
/// sin(r + pi/2) = cos r and cos(r + pi/2) = -sin r, and sin(pi/2 - r) = cos r.
void sineOrCosine(Machine& m, const Mantissa& x, bool xNegative, bool cosine, SignedMantissa& r) {
  const std::size_t f = fractionWords(m);
  bool c = cosine;
  bool negate = !cosine && xNegative;
  if (x.isZero()) {
    r.negative = false;
    if (cosine) {
      setOne(r.value, f);
    } else {
      r.value.length = 0;
    }
    return;
  }
  Mantissa t = x;
  if (!belowOne(t, f)) {
    const std::size_t limit = mag::wordLimit();
    const std::size_t extra = x.length - f;
    if (x.length > limit - 1 || 2 * extra + f > limit) raise(Msg::IllegalParameter);
    Mantissa pi;
    constantAt(m, Constant::Pi, f + extra, pi);
    Mantissa extended;
    std::fill(extended.words.begin(), extended.words.begin() + static_cast<std::ptrdiff_t>(extra), mag::Word(0xFFFF));
    std::copy(x.words.begin(), x.words.begin() + static_cast<std::ptrdiff_t>(x.length),
              extended.words.begin() + static_cast<std::ptrdiff_t>(extra));
    extended.length = x.length + extra;
    Mantissa q;
    divideWithRemainder(q, t, extended, pi);
    if ((q.low() & 1) != 0) negate = !negate;
    dropWords(t, extra);
    if (!belowOne(t, f)) {
      Mantissa half;
      constantAt(m, Constant::Pi, f, half);
      shiftDown(half, 1);
      if (mag::compare(t.view(), half.view()) >= 0) {
        subtractFrom(t, half);
        c = !c;
        if (!c) negate = !negate;
      }
      if (!belowOne(t, f)) {
        Mantissa quarter = half;
        shiftDown(quarter, 1);
        if (mag::compare(t.view(), quarter.view()) >= 0) {
          // pi/2 rebuilt from pi/4 with one unit added in the last place, minus t.
          shiftUp(quarter, 1);
          quarter.length = mag::addWord(quarter.room(), quarter.view(), 1);
          const bool below = differenceOf(quarter, t);
          t = quarter;
          c = !c;
          if (below && !c) negate = !negate;
        }
      }
    }
  }
  sineCosineSeries(r, t, c, f);
  if (negate && !r.value.isZero()) r.negative = !r.negative;
}

void sineOrCosineInPlace(Machine& m, numbers::ValueRef v, bool cosine) {
  Mantissa x;
  const bool negative = mantissaOf(m, v, x);
  SignedMantissa r;
  sineOrCosine(m, x, negative, cosine, r);
  storeReal(v, r.value, r.negative);
}

}  // namespace

void realSin(Machine& m, numbers::ValueRef v) { sineOrCosineInPlace(m, v, false); }
void realCos(Machine& m, numbers::ValueRef v) { sineOrCosineInPlace(m, v, true); }

void realTan(Machine& m, numbers::ValueRef v) {
  const std::size_t f = fractionWords(m);
  Mantissa x;
  bool negative = mantissaOf(m, v, x);
  Mantissa pi;
  constantAt(m, Constant::Pi, f, pi);
  if (mag::compare(x.view(), pi.view()) >= 0) {
    Mantissa q;
    divideWithRemainder(q, x, x, pi);
  }
  Mantissa half = pi;
  shiftDown(half, 1);
  if (mag::compare(x.view(), half.view()) >= 0) {
    // tan(pi - x) = -tan x, with pi rebuilt from pi/2 and one unit in the last place.
    negative = !negative;
    shiftUp(half, 1);
    half.length = mag::addWord(half.room(), half.view(), 1);
    subtractFrom(half, x);
    x = half;
  }
  SignedMantissa sine;
  SignedMantissa cosine;
  sineOrCosine(m, x, false, false, sine);
  sineOrCosine(m, x, false, true, cosine);
  if (cosine.value.isZero()) raise(Msg::DivisionByZero);
  shiftedQuotient(x, sine.value, f, cosine.value);
  storeReal(v, x, negative);
}

}  // namespace kestra::functions
