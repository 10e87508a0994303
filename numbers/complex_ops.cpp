#include "numbers/complex_ops.h"

#include <cstring>
#include <utility>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"
#include "numbers/magnitude.h"
#include "numbers/real_ops.h"
#include "numbers/type_class.h"
#include "numbers/word_span.h"

namespace kestra::numbers {
namespace {

constexpr std::uint16_t kZeroValue = kZeroHeader;
const ConstValueRef kZero(reinterpret_cast<const std::uint8_t*>(&kZeroValue));

/// The first free slot below the top may hold the right operand; scratch starts below it.
constexpr unsigned kFirstScratch = 2;

void reserveScratch(Machine& m, unsigned count) { checkScratch(m, kFirstScratch - 1 + count); }
ValueRef scratch(Machine& m, unsigned i) { return valueAt(m, scratchSlot(m, kFirstScratch + i)); }

bool isComplex(ConstValueRef v) { return v.type() == Type::Complex; }

/// Real and imaginary part; a non-complex number is its own real part with imaginary part 0.
struct Parts {
  ConstValueRef re;
  ConstValueRef im;
};
Parts partsOf(ConstValueRef v) {
  if (isComplex(v)) return {firstPart(v), secondPart(v)};
  return {v, kZero};
}

/// A rational operand made real (the left one in place, the right one in `room`); the parts of
/// a complex operation are integers and reals only.
ConstValueRef realRight(Machine& m, ConstValueRef right, ValueRef room) {
  if (right.type() != Type::Rational) return right;
  toReal(m, room, right);
  return room;
}
void realLeft(Machine& m, ValueRef left) {
  if (left.type() == Type::Rational) toReal(m, left, left);
}

/// Reserves `slots` scratch slots and returns the parts of both operands, with rationals made
/// real (the right one into scratch slot 0).
std::pair<Parts, Parts> operandParts(Machine& m, ValueRef left, ConstValueRef right, unsigned slots) {
  reserveScratch(m, slots);
  const ConstValueRef r = realRight(m, right, scratch(m, 0));
  realLeft(m, left);
  return {partsOf(left), partsOf(r)};
}

/// out := x * y for integer or real parts (the real rule of the kernel).
void product(Machine& m, ValueRef out, ConstValueRef x, ConstValueRef y) {
  out.assign(x);
  multiplyNumbers(m, out, y);
}

/// A part in the scaled form used for small divisors: an integer shifted up by `point` words,
/// a real's magnitude taken as an integer; zero stays zero.
void scaledCopy(Machine& m, ValueRef out, ConstValueRef part, bool scale) {
  out.assign(part);
  if (!scale || part.isZero()) return;
  if (part.type() == Type::Real) {
    out.setHeader(makeHeader(Type::Integer, part.length(), part.negative()));
    return;
  }
  const std::size_t n = magnitude::shiftUpWords(wordsFor(out, m.config.wordLimit + 1u), magnitudeOf(part), m.settings.point);
  out.setHeader(makeHeader(Type::Integer, static_cast<std::uint16_t>(n), part.negative()));
}

/// A divisor part counts as small when it is zero or a real below 1.
bool isSmallPart(const Machine& m, ConstValueRef part) {
  return part.isZero() || (part.type() == Type::Real && part.length() <= m.settings.point);
}

/// x / r for a complex x and a non-complex r: each part over r.
void divideByNumber(Machine& m, ValueRef left, ConstValueRef r) {
  if (r.isZero()) raise(Msg::DivisionByZero);
  const Parts x = partsOf(left);
  const ValueRef re = scratch(m, 1);
  const ValueRef im = scratch(m, 2);
  realQuotient(m, re, x.re, r);
  realQuotient(m, im, x.im, r);
  makeComplex(m, left, re, im);
}

/// x / y for a complex y = c + d#i: ((a*c + b*d) + (b*c - a*d)#i) / (c*c + d*d).
void divideByComplex(Machine& m, ValueRef left, ConstValueRef right) {
  const Parts x = partsOf(left);
  const Parts y = partsOf(right);
  const bool scale = isSmallPart(m, y.re) && isSmallPart(m, y.im);
  const ValueRef c = scratch(m, 0);
  const ValueRef d = scratch(m, 1);
  const ValueRef norm = scratch(m, 2);
  const ValueRef re = scratch(m, 3);
  const ValueRef im = scratch(m, 4);
  scaledCopy(m, c, y.re, scale);
  scaledCopy(m, d, y.im, scale);
  product(m, norm, c, c);
  product(m, re, d, d);
  addNumbers(m, norm, re);
  // re := a*c + b*d
  scaledCopy(m, re, x.re, scale);
  multiplyNumbers(m, re, c);
  scaledCopy(m, im, x.im, scale);
  multiplyNumbers(m, im, d);
  addNumbers(m, re, im);
  realQuotient(m, re, re, norm);
  // im := b*c - a*d; c is no longer needed and takes a*d.
  scaledCopy(m, im, x.im, scale);
  multiplyNumbers(m, im, c);
  scaledCopy(m, c, x.re, scale);
  multiplyNumbers(m, c, d);
  negateSigned(m, c);
  addNumbers(m, im, c);
  realQuotient(m, im, im, norm);
  makeComplex(m, left, re, im);
}

/// Both parts of the complex left divided by the integer right: quotient parts to `quotient`,
/// remainder parts (made one value) to `res`.
void divideParts(Machine& m, ValueRef left, ConstValueRef right, bool keepRemainder) {
  const Parts x = partsOf(left);
  if (x.re.type() != Type::Integer || x.im.type() != Type::Integer) raise(Msg::MustBeIntegerForBackslash);
  if (right.isZero()) raise(Msg::DivisionByZero);
  reserveScratch(m, 4);
  const ValueRef qRe = scratch(m, 0);
  const ValueRef rRe = scratch(m, 1);
  const ValueRef qIm = scratch(m, 2);
  const ValueRef rIm = scratch(m, 3);
  qRe.assign(x.re);
  quotientIntegers(m, qRe, right);
  rRe.assign(resValue(m));
  qIm.assign(x.im);
  quotientIntegers(m, qIm, right);
  rIm.assign(resValue(m));
  makeComplex(m, resValue(m), rRe, rIm);
  if (keepRemainder) {
    left.assign(resValue(m));
  } else {
    makeComplex(m, left, qRe, qIm);
  }
}

void requireNumber(ConstValueRef v) {
  if (!isNumericClass(classOf(v.header()))) raise(Msg::IllegalParameter);
}

}  // namespace

void makeComplex(Machine& m, ValueRef out, ConstValueRef re, ConstValueRef im) {
  if (im.isZero()) {
    out.assign(re);
    return;
  }
  const std::size_t reBytes = re.sizeBytes();
  const std::size_t words = (reBytes + im.sizeBytes()) / 2;
  if (words > m.config.wordLimit) raise(Msg::Overflow);
  std::memmove(out.payload(), re.bytes(), reBytes);
  std::memmove(out.payload() + reBytes, im.bytes(), im.sizeBytes());
  out.setHeader(makeHeader(Type::Complex, static_cast<std::uint16_t>(words)));
}

void addComplex(Machine& m, ValueRef left, ConstValueRef right) {
  const auto [x, y] = operandParts(m, left, right, 3);
  const ValueRef re = scratch(m, 1);
  const ValueRef im = scratch(m, 2);
  re.assign(x.re);
  addNumbers(m, re, y.re);
  im.assign(x.im);
  addNumbers(m, im, y.im);
  makeComplex(m, left, re, im);
}

void multiplyComplex(Machine& m, ValueRef left, ConstValueRef right) {
  const auto [x, y] = operandParts(m, left, right, 5);
  const ValueRef re = scratch(m, 1);
  const ValueRef bd = scratch(m, 2);
  const ValueRef im = scratch(m, 3);
  const ValueRef bc = scratch(m, 4);
  product(m, re, x.re, y.re);
  product(m, bd, x.im, y.im);
  negateSigned(m, bd);
  addNumbers(m, re, bd);
  product(m, im, x.re, y.im);
  product(m, bc, x.im, y.re);
  addNumbers(m, im, bc);
  makeComplex(m, left, re, im);
}

void divideComplex(Machine& m, ValueRef left, ConstValueRef right) {
  reserveScratch(m, 5);
  realLeft(m, left);
  if (isComplex(right)) {
    divideByComplex(m, left, right);
  } else {
    divideByNumber(m, left, realRight(m, right, scratch(m, 0)));
  }
  resValue(m).setZero();
}

void quotientComplex(Machine& m, ValueRef left, ConstValueRef right) { divideParts(m, left, right, false); }
void remainderComplex(Machine& m, ValueRef left, ConstValueRef right) { divideParts(m, left, right, true); }

void realPart(ValueRef v) {
  requireNumber(v);
  if (isComplex(v)) v.assign(firstPart(v));
}

void imaginaryPart(ValueRef v) {
  requireNumber(v);
  if (isComplex(v)) {
    v.assign(secondPart(v));
  } else {
    v.setZero();
  }
}

void conjugate(ValueRef v) {
  requireNumber(v);
  if (!isComplex(v)) return;
  const ValueRef im(v.payload() + firstPart(v).sizeBytes());
  im.setHeader(static_cast<std::uint16_t>(im.header() ^ kSignBit));
}

}  // namespace kestra::numbers
