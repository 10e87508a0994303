#include "numbers/power.h"

#include <array>
#include <bit>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"
#include "numbers/magnitude.h"
#include "numbers/operator_tables.h"
#include "numbers/rational_ops.h"
#include "numbers/word_span.h"
#include "numbers/work_value.h"

namespace kestra::numbers {
namespace {


/// The exponent, copied out of its slot (which powering reuses).
struct Exponent {
  std::array<std::uint16_t, kWorkWords> words;
  std::size_t length;
  bool negative;

  /// Index of the highest set bit.
  std::size_t topBit() const {
    return 16 * (length - 1) + (15 - static_cast<std::size_t>(std::countl_zero(words[length - 1])));
  }
  bool bit(std::size_t i) const { return (words[i / 16] >> (i % 16)) & 1; }
};

bool isPlusMinusOne(ConstValueRef v) { return typeOf(v.header()) == Type::Integer && v.length() == 1 && v.word(0) == 1; }

/// out := x^y by left-to-right binary powering (y >= 1; x of at least two, or one word); returns
/// the length. out may not overlap x. Msg::Overflow past the word limit.
std::size_t powerMagnitude(magnitude::WordSpan out, magnitude::ConstWordSpan x, const Exponent& y) {
  std::memcpy(out.data(), x.data(), 2 * x.size());
  std::size_t n = x.size();
  // A base of up to four words multiplies in one pass, without the general product's copies.
  const bool baseIsSmall = x.size() <= magnitude::kSmallWords;
  const std::uint64_t small = baseIsSmall ? magnitude::smallValue(x) : 0;
  for (std::size_t i = y.topBit(); i-- > 0;) {
    n = magnitude::square(out, out.first(n));
    if (y.bit(i)) {
      n = baseIsSmall ? magnitude::multiplySmall(out, out.first(n), small) : magnitude::multiply(out, out.first(n), x);
    }
  }
  return n;
}

/// Integer base, |base| >= 2 or ±1.
void integerPower(Machine& m, ValueRef left, const Exponent& y) {
  const bool negative = left.negative() && (y.words[0] & 1);
  if (isPlusMinusOne(left)) {
    storeSmallInteger(left, negative ? -1 : 1);
    return;
  }
  if (y.length >= 2) {
    // |base|^y passes every limit; its reciprocal underflows to 0.
    if (y.negative) {
      left.setZero();
      return;
    }
    raise(Msg::Overflow);
  }
  std::array<std::uint16_t, kWorkWords> base;
  const std::size_t baseLength = left.length();
  std::memcpy(base.data(), left.payload(), 2 * baseLength);
  const magnitude::WordSpan out = wordsFor(left, m.config.wordLimit + 1u);
  const std::size_t n = powerMagnitude(out, magnitude::ConstWordSpan(base.data(), baseLength), y);
  if (!y.negative) {
    left.setHeader(makeHeader(Type::Integer, static_cast<std::uint16_t>(n), negative));
    return;
  }
  // 1 // base^y: numerator ±1, denominator base^y (already in lowest terms).
  const std::uint16_t one = 1;
  storeFraction(m, left, negative, magnitude::ConstWordSpan(&one, 1), out.first(n));
}

/// Rational base a/b, |y| of one word: a^y / b^y, in lowest terms as it stands.
void rationalPower(Machine& m, ValueRef left, const Exponent& y) {
  const ConstValueRef num = firstPart(left);
  const ConstValueRef den = secondPart(left);
  std::array<std::uint16_t, kWorkWords> numPower;
  std::array<std::uint16_t, kWorkWords> denPower;
  const std::size_t n = powerMagnitude(numPower, magnitudeOf(num), y);
  const std::size_t d = powerMagnitude(denPower, magnitudeOf(den), y);
  storeFraction(m, left, num.negative() && (y.words[0] & 1), magnitude::ConstWordSpan(numPower.data(), n),
                magnitude::ConstWordSpan(denPower.data(), d));
}

/// left := left * right through the multiplication table.
void multiplyInto(Machine& m, ValueRef left, ConstValueRef right) {
  kOperatorTables.multiply[classOf(left.header())][classOf(right.header())](m, left, right);
}

/// Rational, real or complex base: binary powering through the multiplication table, with the
/// base and each square's copy pushed so that the handlers' scratch slots stay free.
void generalPower(Machine& m, ValueRef left, Exponent& y) {
  if (y.negative) {
    const ValueRef base(m.data(pushSlot(m)));
    base.assign(left);
    storeSmallInteger(left, 1);
    kOperatorTables.ratio[kI][classOf(base.header())](m, left, base);
    drop(m);
    y.negative = false;
    if (typeOf(left.header()) == Type::Integer) {
      integerPower(m, left, y);
      return;
    }
  }
  if (typeOf(left.header()) == Type::Rational) {
    if (y.length == 1) {
      rationalPower(m, left, y);
      return;
    }
    // In lowest terms a rational is never ±1: its powers run to 0 or past every limit.
    const ConstValueRef num = firstPart(left);
    const ConstValueRef den = secondPart(left);
    if (magnitude::compare(magnitudeOf(num), magnitudeOf(den)) > 0) raise(Msg::Overflow);
    left.setZero();
    return;
  }
  const ValueRef base(m.data(pushSlot(m)));
  base.assign(left);
  for (std::size_t i = y.topBit(); i-- > 0;) {
    const ValueRef copy(m.data(pushSlot(m)));
    copy.assign(left);
    multiplyInto(m, left, copy);
    drop(m);
    if (y.bit(i)) multiplyInto(m, left, base);
  }
  drop(m);
}

}  // namespace

void powerValues(Machine& m, ValueRef left, ValueRef right) {
  const std::uint8_t cl = classOf(left.header());
  const std::uint8_t cr = classOf(right.header());
  if (cl == kX || cl == kM) {
    kOperatorTables.power[cl][cr](m, left, right);
    return;
  }
  if (!isNumericClass(cl) || !isNumericClass(cr)) raise(Msg::IllegalParameter);
  if (right.isZero()) {
    storeSmallInteger(left, 1);
    return;
  }
  if (left.isZero()) return;
  if (cr == kQ) raise(Msg::IllegalParameter);
  if (cr != kI) {
    fractionalPower(m, left, right);
    return;
  }
  Exponent y;
  y.length = right.length();
  y.negative = right.negative();
  std::memcpy(y.words.data(), right.payload(), 2 * y.length);
  if (cl == kI) {
    integerPower(m, left, y);
  } else {
    generalPower(m, left, y);
  }
}

}  // namespace kestra::numbers
