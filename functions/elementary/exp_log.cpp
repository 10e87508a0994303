// e^x and ln x of real arguments.
#include <bit>

#include "functions/elementary/constants.h"
#include "functions/elementary/real_functions.h"
#include "functions/elementary/real_values.h"
#include "functions/elementary/series_limit.h"
#include "numbers/magnitude.h"

namespace kestra::functions {
namespace {

using numbers::Constant;

/// Leading word of ln 2 / 2 at any fraction length: arguments up to it need no reduction.
constexpr mag::Word kHalfLn2Word = 22713;

/// e := sum y^k / k! with each term truncated (y below ln 2 / 2).
void expSeries(Mantissa& e, const Mantissa& y, std::size_t f) {
  setOne(e, f);
  Mantissa t = y;
  for (std::uint32_t k = 1;; ++k) {
    checkSeriesCounter(k);
    divideBySmall(t, k);
    if (t.isZero()) return;
    addTo(e, t);
    multiplyTruncated(t, y, f);
  }
}

/// s := 2 * sum z^(2i+1) / (2i+1) with each power and term truncated.
void atanhSeries(Mantissa& s, const Mantissa& z, std::size_t f) {
  Mantissa z2 = z;
  multiplyTruncated(z2, z, f);
  s = z;
  shiftUp(s, 1);
  Mantissa power = s;
  Mantissa term;
  for (std::uint32_t k = 3;; k += 2) {
    checkSeriesCounter(k);
    multiplyTruncated(power, z2, f);
    term.assign(power.view());
    divideBySmall(term, k);
    if (term.isZero()) return;
    addTo(s, term);
  }
}

}  // namespace

void realExp(Machine& m, numbers::ValueRef v) {
  const std::size_t f = fractionWords(m);
  Mantissa x;
  const bool negative = mantissaOf(m, v, x);
  Mantissa y;
  Mantissa n;  // the multiple of ln 2 taken off
  bool flip = false;
  if (x.length < f || (x.length == f && x.words[f - 1] <= kHalfLn2Word)) {
    y = x;
  } else {
    Mantissa ln2;
    constantAt(m, Constant::Ln2, f, ln2);
    divideWithRemainder(n, y, x, ln2);
    if (leadingWordAtLeast(y, f, kHalfLn2Word + 1)) {
      // e^r = 2 e^-(ln 2 - r): the series then runs on the smaller ln 2 - r.
      n.length = mag::addWord(n.room(), n.view(), 1);
      subtractFrom(ln2, y);
      y = ln2;
      flip = true;
    }
  }
  Mantissa e;
  expSeries(e, y, f);
  if (negative != flip) {
    if (2 * f + 1 > mag::wordLimit()) raise(Msg::Overflow);
    Mantissa one;
    one.assign(1);
    shiftedQuotient(e, one, 2 * f, e);
  }
  // Shifts of more bits than any value holds: certainly past the limit, or below the smallest real.
  const std::uint64_t bits = n.length <= 2 ? mag::smallValue(n.view()) : ~std::uint64_t{0};
  const std::uint64_t widest = 16 * std::uint64_t{mag::wordLimit() + 1};
  if (!negative) {
    if (bits > widest) raise(Msg::Overflow);
    shiftUp(e, static_cast<std::size_t>(bits));
  } else if (bits > widest) {
    e.length = 0;
  } else {
    shiftDown(e, static_cast<std::size_t>(bits));
  }
  storeReal(v, e, false);
}

void realLog(Machine& m, numbers::ValueRef v) {
  const std::size_t f = fractionWords(m);
  Mantissa y;
  if (mantissaOf(m, v, y) || y.isZero()) raise(Msg::IllegalParameter);
  // y := x / 2^e in [1, 2): whole words first, then single bits.
  long exponent = 0;
  if (y.length > f + 1) {
    const std::size_t words = y.length - (f + 1);
    exponent += 16 * static_cast<long>(words);
    dropWords(y, words);
  } else if (y.length <= f) {
    const std::size_t words = f + 1 - y.length;
    exponent -= 16 * static_cast<long>(words);
    shiftUp(y, 16 * words);
  }
  const int bits = std::bit_width(y.words[f]) - 1;
  exponent += bits;
  shiftDown(y, static_cast<std::size_t>(bits));

  // z = (y - 1) / (y + 1): the fraction words of y over y with its units word set to 2.
  Mantissa below = y;
  below.words[f] = 0;
  below.length = mag::normalizedLength(mag::ConstWordSpan(below.words.data(), f));
  Mantissa above = y;
  above.words[f] = 2;
  Mantissa z;
  shiftedQuotient(z, below, f, above);
  SignedMantissa s;
  atanhSeries(s.value, z, f);

  if (exponent != 0) {
    // e ln 2 from ln 2 with one guard word, dropped after the product.
    Mantissa ln2;
    constantAt(m, Constant::Ln2, f + 1, ln2);
    multiplyBySmall(ln2, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent));
    dropWords(ln2, 1);
    accumulate(s, ln2, exponent < 0);
  }
  storeReal(v, s.value, s.negative);
}

}  // namespace kestra::functions
