/*
 * Implements the fixed-point mantissa steps as thin wrappers over the `mag` word routines, writing
 * each result's words and length back into the ScratchNumber. Products and quotients go through
 * static full-width buffers shared by every call, and are copied out with assignNormalized before
 * returning.
 */
#include "functions/elementary/fixed_point.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace kestra::functions {
namespace {

using Words = std::array<mag::Word, mag::kMaxWords>;

/// x := the `n` words at `from`, normalized.
void assignNormalized(Mantissa& x, const mag::Word* from, std::size_t n) {
  // Leading zero words are trimmed, so the length counts only significant words and a zero result
  // gets length 0.
  n = mag::normalizedLength(mag::ConstWordSpan(from, n));
  std::copy(from, from + n, x.words.begin());
  x.length = n;
}

}  // namespace

void setOne(Mantissa& x, std::size_t f) {
  std::fill(x.words.begin(), x.words.begin() + static_cast<std::ptrdiff_t>(f), mag::Word(0));
  x.words[f] = 1;
  x.length = f + 1;
}

void multiplyTruncated(Mantissa& x, const Mantissa& y, std::size_t f) {
  // A product of at most f words is below 65536^f, so its floor after the shift is 0; for f = 4
  // and lengths 2 and 2 no multiply is needed.
  if (x.length + y.length <= f) {
    x.length = 0;
    return;
  }
  // A full product can be twice as long as a result, so it is built in a buffer of kMaxWords
  // rather than in x.
  static Words product;
  const std::size_t n = mag::multiplyFull(product, x.view(), y.view());
  if (n <= f) {
    x.length = 0;
    return;
  }
  // Taking the words from f upward divides by 65536^f and drops the low words, truncating toward
  // zero.
  assignNormalized(x, product.data() + f, n - f);
}

void divideBySmall(Mantissa& x, std::uint64_t k) { x.length = mag::divideSmall(x.room(), x.view(), k).length; }

void multiplyBySmall(Mantissa& x, std::uint64_t k) { x.length = mag::multiplySmall(x.room(), x.view(), k); }

void shiftedQuotient(Mantissa& out, const Mantissa& a, std::size_t shift, const Mantissa& b) {
  if (b.isZero()) raise(Msg::DivisionByZero);
  static Words dividend;
  static Words quotient;
  static Words rest;
  // The dividend is a moved up by `shift` words, with zeros in the low words, so the quotient
  // carries `shift` fraction words.
  std::fill(dividend.begin(), dividend.begin() + static_cast<std::ptrdiff_t>(shift), mag::Word(0));
  std::copy(a.words.begin(), a.words.begin() + static_cast<std::ptrdiff_t>(a.length),
            dividend.begin() + static_cast<std::ptrdiff_t>(shift));
  // A zero a gives an empty dividend, so the quotient is 0 rather than a run of zero words.
  const std::size_t n = a.isZero() ? 0 : a.length + shift;
  assert(n < mag::kMaxWords);
  const std::size_t q = mag::divide(quotient, rest, mag::ConstWordSpan(dividend.data(), n), b.view()).quotient;
  assignNormalized(out, quotient.data(), q);
}

void realQuotientOf(Mantissa& out, const Mantissa& a, const Mantissa& b, std::size_t f) {
  if (b.isZero()) raise(Msg::DivisionByZero);
  // The dividend shifted by f words must fit the word limit; a zero dividend is exempt because it
  // stays empty.
  if (!a.isZero() && a.length + f > mag::wordLimit()) raise(Msg::Overflow);
  shiftedQuotient(out, a, f, b);
}

void divideWithRemainder(Mantissa& q, Mantissa& r, const Mantissa& a, const Mantissa& b) {
  if (b.isZero()) raise(Msg::DivisionByZero);
  static Words quotient;
  static Words rest;
  const auto lengths = mag::divide(quotient, rest, a.view(), b.view());
  assignNormalized(q, quotient.data(), lengths.quotient);
  assignNormalized(r, rest.data(), lengths.remainder);
}

void addTo(Mantissa& x, const Mantissa& y) { x.length = mag::add(x.room(), x.view(), y.view()); }

void subtractFrom(Mantissa& x, const Mantissa& y) { x.length = mag::subtract(x.room(), x.view(), y.view()); }

bool differenceOf(Mantissa& x, const Mantissa& y) {
  const mag::Difference d = mag::difference(x.room(), x.view(), y.view());
  x.length = d.length;
  return d.negative;
}

void shiftDown(Mantissa& x, std::size_t bits) { x.length = mag::shiftDownBits(x.room(), x.view(), bits); }

void shiftUp(Mantissa& x, std::size_t bits) { x.length = mag::shiftUpBits(x.room(), x.view(), bits); }

void dropWords(Mantissa& x, std::size_t words) { x.length = mag::shiftDownWords(x.room(), x.view(), words); }

void accumulate(SignedMantissa& x, const Mantissa& y, bool subtract) {
  // The magnitude is added when it pushes x further from zero, that is when the sign of x equals
  // the sign of the step.
  if (x.negative == subtract) {
    addTo(x.value, y);
    return;
  }
  // Opposite signs: the magnitude of the difference, with the sign of the larger side.
  const bool flipped = differenceOf(x.value, y);
  // Example: x = -3 plus 5 gives |3 - 5| = 2 with y larger, so the sign flips to +2.
  if (flipped) x.negative = !x.negative;
  // A zero sum is kept non-negative so that no negative zero results.
  if (x.value.isZero()) x.negative = false;
}

}  // namespace kestra::functions
