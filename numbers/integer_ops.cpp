/*
 * Arithmetic on integers and reals held in sign-and-magnitude values, done in place in the left
 * operand's slot. Each operation first tries a 64-bit path for short integers. Otherwise it calls
 * a magnitude routine that writes into the slot, whose room is the word limit plus one. setResult
 * then builds the header from type bits, length and sign. Division also writes its remainder to
 * the machine's res value, which the remainder operator copies back into left.
 */
#include "numbers/integer_ops.h"

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude.h"
#include "numbers/operators.h"
#include "numbers/word_span.h"

namespace kestra::numbers {
namespace {

/// Words a slot can take as the result of an in-place operation.
std::size_t slotCapacity(const Machine& m) { return m.config.wordLimit + 1u; }

// A zero length always gives the zero header, so an exact cancellation or empty quotient never
// leaves a signed or typed zero.
void setResult(ValueRef v, std::uint16_t typeBits, std::size_t length, bool negative) {
  if (length == 0) {
    v.setZero();
    return;
  }
  v.setHeader(static_cast<std::uint16_t>(typeBits | length | (negative ? kSignBit : 0)));
}

// Maps a comparison sign to the outcome bits the operators use.
constexpr unsigned outcomeOf(int cmp) {
  return cmp == 0 ? kOutcomeEqual : (cmp > 0 ? kOutcomeGreater : kOutcomeLess);
}

int signOf(ConstValueRef v) { return v.isZero() ? 0 : (v.negative() ? -1 : 1); }

/// Compares magnitudes where `shiftL`/`shiftR` zero words stand below the stored words.
int compareShifted(ConstValueRef l, std::size_t shiftL, ConstValueRef r, std::size_t shiftR) {
  // Lengths including shifts decide first, since the shifted zeros pad only the low end. Example:
  // integer 5 (one word) against a three-word real with point 2 gives nl 3 and nr 3, so the words
  // are compared from the top, with zeros standing below the shift.
  const std::size_t nl = l.length() + shiftL;
  const std::size_t nr = r.length() + shiftR;
  if (nl != nr) return nl < nr ? -1 : 1;
  for (std::size_t i = nl; i-- > 0;) {
    const std::uint16_t a = i >= shiftL ? l.word(i - shiftL) : 0;
    const std::uint16_t b = i >= shiftR ? r.word(i - shiftR) : 0;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

void divideIntegers(Machine& m, ValueRef left, ConstValueRef right) {
  if (right.isZero()) raise(Msg::DivisionByZero);
  ValueRef res = resValue(m);
  if (bothAddableIntegers(left.header(), right.header())) {
    const std::int64_t a = smallIntegerValue(left);
    const std::int64_t b = smallIntegerValue(right);
    std::int64_t q = a / b;
    std::int64_t r = a % b;
    // C++ division truncates toward zero, so a negative remainder is raised by |b| and the
    // quotient stepped to match. Example: -7/2 gives q -3, r -1, which becomes q -4, r 1. For
    // -7/-2 it becomes q 4, r 1.
    if (r < 0) {
      q += b > 0 ? -1 : 1;
      r += b > 0 ? b : -b;
    }
    storeSmallInteger(left, q);
    storeSmallInteger(res, r);
    return;
  }
  // Left already holds zero, so only the remainder needs storing.
  if (left.isZero()) {
    res.setZero();
    return;
  }
  // Quotient lands in left's slot and remainder in res's slot, both at full slot capacity.
  const auto result = magnitude::divideEuclidean(wordsFor(left, slotCapacity(m)), wordsFor(res, slotCapacity(m)),
                                                 magnitudeOf(left), left.negative(), magnitudeOf(right),
                                                 right.negative());
  setResult(left, 0, result.quotient, result.quotientNegative);
  setResult(res, 0, result.remainder, false);
}

}  // namespace

void addSameScale(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t hl = left.header();
  const std::uint16_t hr = right.header();
  if (bothAddableIntegers(hl, hr)) {
    storeSmallInteger(left, smallIntegerValue(left) + smallIntegerValue(right));
    return;
  }
  if (hr == kZeroHeader) return;
  if (hl == kZeroHeader) {
    left.assign(right);
    return;
  }
  const std::uint16_t typeBits = hl & kTypeMask;
  const magnitude::WordSpan out = wordsFor(left, slotCapacity(m));
  // For equal signs the magnitudes add. Otherwise difference reports whether right's magnitude was
  // larger, and that flips left's sign. Example: 3 + -5 gives length 1 and negative true, so the
  // result is -2.
  if (isNegative(hl) == isNegative(hr)) {
    setResult(left, typeBits, magnitude::add(out, magnitudeOf(left), magnitudeOf(right)), isNegative(hl));
    return;
  }
  const auto d = magnitude::difference(out, magnitudeOf(left), magnitudeOf(right));
  setResult(left, typeBits, d.length, isNegative(hl) != d.negative);
}

void multiplyNumbers(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t hl = left.header();
  const std::uint16_t hr = right.header();
  if (bothSmallIntegers(hl, hr)) {
    const std::int64_t a = smallIntegerValue(left);
    const std::int64_t b = smallIntegerValue(right);
    // Each factor is at most 32 bits, so the product magnitude fits 64 bits.
    const std::uint64_t mag = static_cast<std::uint64_t>(a < 0 ? -a : a) * static_cast<std::uint64_t>(b < 0 ? -b : b);
    storeMagnitude64(left, mag, (a < 0) != (b < 0));
    return;
  }
  if (hl == kZeroHeader || hr == kZeroHeader) {
    left.setZero();
    return;
  }
  // Only integers here: smallValue reads a factor of up to four words as one 64-bit digit.
  if (((hl | hr) & kTypeMask) == 0 && (lengthOf(hr) <= 4 || lengthOf(hl) <= 4)) {
    // A factor of up to four words multiplies the other in one pass, in place in the left slot.
    const bool rightSmall = lengthOf(hr) <= 4;
    const ConstValueRef small = rightSmall ? right : ConstValueRef(left);
    const std::uint64_t w = magnitude::smallValue(magnitudeOf(small));
    const ConstValueRef big = rightSmall ? ConstValueRef(left) : right;
    const std::size_t n = magnitude::multiplySmall(wordsFor(left, slotCapacity(m)), magnitudeOf(big), w);
    setResult(left, 0, n, isNegative(hl) != isNegative(hr));
    return;
  }
  const bool realL = typeOf(hl) == Type::Real;
  const bool realR = typeOf(hr) == Type::Real;
  const magnitude::WordSpan out = wordsFor(left, slotCapacity(m));
  std::size_t n = magnitude::multiply(out, magnitudeOf(left), magnitudeOf(right));
  // Two reals each carry point words of scale, so the product has twice that, and point words are
  // dropped to restore the scale.
  if (realL && realR) n = magnitude::shiftDownWords(out, out.first(n), m.settings.point);
  const std::uint16_t typeBits = (realL || realR) ? static_cast<std::uint16_t>(Type::Real) : 0;
  setResult(left, typeBits, n, isNegative(hl) != isNegative(hr));
}

void quotientIntegers(Machine& m, ValueRef left, ConstValueRef right) { divideIntegers(m, left, right); }

void remainderIntegers(Machine& m, ValueRef left, ConstValueRef right) {
  divideIntegers(m, left, right);
  // The remainder is copied over the quotient in left, and res keeps it too.
  left.assign(resValue(m));
}

unsigned compareIntegerReal(Machine& m, ConstValueRef left, ConstValueRef right) {
  const std::uint16_t hl = left.header();
  const std::uint16_t hr = right.header();
  if (bothAddableIntegers(hl, hr)) {
    const std::int64_t a = smallIntegerValue(left);
    const std::int64_t b = smallIntegerValue(right);
    return outcomeOf(a < b ? -1 : (a > b ? 1 : 0));
  }
  const int sl = signOf(left);
  const int sr = signOf(right);
  // Different signs decide at once, and equal signs of zero mean both are zero.
  if (sl != sr) return outcomeOf(sl < sr ? -1 : 1);
  if (sl == 0) return kOutcomeEqual;
  const bool realL = typeOf(hl) == Type::Real;
  const bool realR = typeOf(hr) == Type::Real;
  const std::size_t point = m.settings.point;
  // Only an integer facing a real is shifted. For negatives the magnitude order is reversed.
  const int cmp = compareShifted(left, (realR && !realL) ? point : 0, right, (realL && !realR) ? point : 0);
  return outcomeOf(sl < 0 ? -cmp : cmp);
}

void negateSigned(Machine&, ValueRef v) {
  if (!v.isZero()) v.setHeader(static_cast<std::uint16_t>(v.header() ^ kSignBit));
}

}  // namespace kestra::numbers
