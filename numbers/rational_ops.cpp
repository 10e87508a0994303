#include "numbers/rational_ops.h"

#include <array>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/gcd.h"
#include "numbers/operators.h"
#include "numbers/word_span.h"
#include "numbers/work_value.h"

namespace kestra::numbers {
namespace {

using magnitude::ConstWordSpan;
using magnitude::isOne;
using magnitude::kSmallWords;
using magnitude::smallValue;
using magnitude::Word;
using magnitude::WordSpan;

/// A signed integer: where its words lie, how many there are, and its sign (never set for zero).
/// Small enough to travel in registers.
struct Signed {
  const Word* words = nullptr;
  std::uint32_t length = 0;
  bool negative = false;

  ConstWordSpan mag() const { return {words, length}; }
  bool isZero() const { return length == 0; }
  bool isUnit() const { return isOne(mag()); }
};

Signed signedOf(ConstWordSpan mag, bool negative) {
  return {mag.data(), static_cast<std::uint32_t>(mag.size()), negative && !mag.empty()};
}
Signed positive(ConstWordSpan mag) { return signedOf(mag, false); }
Signed withSign(Signed a, bool negative) { return signedOf(a.mag(), negative); }

/// Host room for one intermediate magnitude. The helpers below write their result there, or
/// return an operand itself where the result equals it; a room may hold an operand.
using Room = std::array<Word, kWorkWords>;

Signed inRoom(const Room& room, std::size_t n, bool negative) { return signedOf({room.data(), n}, negative); }

constexpr Word kOneWord = 1;
const ConstWordSpan kOne(&kOneWord, 1);

/// Numerator and denominator: n/1 for an integer.
struct Fraction {
  Signed num;
  ConstWordSpan den;
  bool isInteger() const { return isOne(den); }
};

Fraction fractionOf(ConstValueRef v) {
  if (v.type() != Type::Rational) return {signedOf(magnitudeOf(v), v.negative()), kOne};
  const ConstValueRef num = firstPart(v);
  return {signedOf(magnitudeOf(num), num.negative()), magnitudeOf(secondPart(v))};
}

Signed multiply(Room& room, Signed a, Signed b) {
  const bool negative = a.negative != b.negative;
  if (a.isUnit()) return withSign(b, negative);
  if (b.isUnit()) return withSign(a, negative);
  std::size_t n;
  if (a.length <= kSmallWords) {
    n = magnitude::multiplySmall(room, b.mag(), smallValue(a.mag()));
  } else if (b.length <= kSmallWords) {
    n = magnitude::multiplySmall(room, a.mag(), smallValue(b.mag()));
  } else {
    n = magnitude::multiply(room, a.mag(), b.mag());
  }
  return inRoom(room, n, negative);
}

/// a / d for a d that divides a.
Signed divideExact(Room& room, Signed a, ConstWordSpan d) {
  if (isOne(d)) return a;
  std::size_t n;
  if (d.size() <= kSmallWords) {
    n = magnitude::divideExactSmall(room, a.mag(), smallValue(d));
  } else {
    Room rest;
    n = magnitude::divide(room, rest, a.mag(), d).quotient;
  }
  return inRoom(room, n, a.negative);
}

ConstWordSpan gcdOf(Room& room, ConstWordSpan a, ConstWordSpan b) {
  if (isOne(a) || isOne(b)) return kOne;
  return {room.data(), magnitude::gcd(room, a, b)};
}

Signed add(Room& room, Signed a, Signed b) {
  if (a.negative == b.negative) return inRoom(room, magnitude::add(room, a.mag(), b.mag()), a.negative);
  const magnitude::Difference d = magnitude::difference(room, a.mag(), b.mag());
  return inRoom(room, d.length, a.negative != d.negative);
}

/// a*u + c*v. With c = ±1 and a small factor in a*u (h + 1/n and its kind), the product and the
/// sum are one pass.
Signed sumOfProducts(Room& room, Room& other, Signed a, Signed u, Signed c, Signed v) {
  const Signed cv = multiply(other, c, v);
  const bool sameSign = (a.negative != u.negative) == cv.negative || cv.isZero();
  if (sameSign && !a.isZero() && !u.isZero() && (a.length <= kSmallWords || u.length <= kSmallWords)) {
    const bool smallA = a.length <= kSmallWords;
    const Signed big = smallA ? u : a;
    const std::uint64_t factor = smallValue((smallA ? a : u).mag());
    return inRoom(room, magnitude::multiplyAddSmall(room, big.mag(), factor, cv.mag()), a.negative != u.negative);
  }
  return add(room, multiply(room, a, u), cv);
}

void store(Machine& m, ValueRef out, Signed num, ConstWordSpan den) {
  storeFraction(m, out, num.negative, num.mag(), den);
}

/// Divides num and den by their gcd and stores the fraction (den positive).
void storeReduced(Machine& m, ValueRef out, Signed num, Signed den) {
  Room g;
  Room q;
  Room r;
  const ConstWordSpan common = gcdOf(g, num.mag(), den.mag());
  store(m, out, divideExact(q, num, common), divideExact(r, den, common).mag());
}

/// a/b + c/d for two rationals: the gcd of the denominators keeps the products small.
void addFractions(Machine& m, ValueRef out, const Fraction& x, const Fraction& y) {
  Room g;
  Room t;
  Room u;
  const ConstWordSpan common = gcdOf(g, x.den, y.den);
  if (isOne(common)) {
    const Signed num = sumOfProducts(t, u, x.num, positive(y.den), y.num, positive(x.den));
    store(m, out, num, multiply(u, positive(x.den), positive(y.den)).mag());
    return;
  }
  // b' = b/g, d' = d/g, t = a*d' + c*b', g2 = gcd(t, g): the result is (t/g2) / (b'*d'*(g/g2)).
  Room b1Room;
  Room d1Room;
  const Signed b1 = divideExact(b1Room, positive(x.den), common);
  const Signed d1 = divideExact(d1Room, positive(y.den), common);
  Signed num = sumOfProducts(t, u, x.num, d1, y.num, b1);
  if (num.isZero()) {
    out.setZero();
    return;
  }
  Room g2Room;
  const ConstWordSpan g2 = gcdOf(g2Room, num.mag(), common);
  num = divideExact(t, num, g2);
  const Signed rest = divideExact(g, positive(common), g2);
  store(m, out, num, multiply(u, b1, multiply(u, d1, rest)).mag());
}

/// n * c/d for an integer n: g = gcd(n, d), the result ((n/g)*c) / (d/g).
void multiplyByInteger(Machine& m, ValueRef out, Signed n, const Fraction& q) {
  if (n.isZero()) {
    out.setZero();
    return;
  }
  Room g;
  Room t;
  Room d;
  const ConstWordSpan common = gcdOf(g, n.mag(), q.den);
  const Signed num = multiply(t, divideExact(t, n, common), q.num);
  store(m, out, num, divideExact(d, positive(q.den), common).mag());
}

bool overlap(ConstWordSpan a, const std::uint8_t* begin, const std::uint8_t* end) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(a.data());
  return p < end && p + a.size_bytes() > begin;
}

int signOf(Signed s) { return s.isZero() ? 0 : (s.negative ? -1 : 1); }

unsigned outcomeOf(int cmp) { return cmp == 0 ? kOutcomeEqual : (cmp > 0 ? kOutcomeGreater : kOutcomeLess); }

}  // namespace

void storeFraction(Machine& m, ValueRef out, bool negative, ConstWordSpan num, ConstWordSpan den) {
  if (num.empty()) {
    out.setZero();
    return;
  }
  const auto numWords = static_cast<std::uint16_t>(num.size());
  const auto denWords = static_cast<std::uint16_t>(isOne(den) ? 0 : den.size());
  const std::size_t total = denWords == 0 ? numWords : 2u + numWords + denWords;
  if (total > m.config.wordLimit) raise(Msg::Overflow);
  // Where num or den lies inside the result, the result is built aside and copied.
  WorkValue aside;
  const std::uint8_t* end = out.bytes() + 2 * (total + 1);
  const bool overlaps = overlap(num, out.bytes(), end) || overlap(den, out.bytes(), end);
  const ValueRef v = overlaps ? aside.ref() : out;
  if (denWords == 0) {
    v.setHeader(makeHeader(Type::Integer, numWords, negative));
    std::memcpy(v.payload(), num.data(), 2u * numWords);
  } else {
    v.setHeader(makeHeader(Type::Rational, static_cast<std::uint16_t>(total)));
    v.setWord(0, makeHeader(Type::Integer, numWords, negative));
    std::memcpy(v.payload() + 2, num.data(), 2u * numWords);
    v.setWord(1u + numWords, makeHeader(Type::Integer, denWords));
    std::memcpy(v.payload() + 4 + 2u * numWords, den.data(), 2u * denWords);
  }
  if (overlaps) out.assign(v);
}

void addRationals(Machine& m, ValueRef left, ConstValueRef right) {
  const Fraction x = fractionOf(left);
  const Fraction y = fractionOf(right);
  if (x.isInteger() || y.isInteger()) {
    // n + c/d = (n*d + c)/d, already in lowest terms.
    const Fraction& n = x.isInteger() ? x : y;
    const Fraction& q = x.isInteger() ? y : x;
    Room t;
    Room u;
    store(m, left, sumOfProducts(t, u, n.num, positive(q.den), signedOf(kOne, false), q.num), q.den);
    return;
  }
  addFractions(m, left, x, y);
}

void multiplyRationals(Machine& m, ValueRef left, ConstValueRef right) {
  const Fraction x = fractionOf(left);
  const Fraction y = fractionOf(right);
  if (x.isInteger()) {
    multiplyByInteger(m, left, x.num, y);
    return;
  }
  if (y.isInteger()) {
    multiplyByInteger(m, left, y.num, x);
    return;
  }
  Room num;
  Room den;
  storeReduced(m, left, multiply(num, x.num, y.num), multiply(den, positive(x.den), positive(y.den)));
}

void ratioRationals(Machine& m, ValueRef left, ConstValueRef right) {
  const Fraction x = fractionOf(left);
  const Fraction y = fractionOf(right);
  if (y.num.isZero()) raise(Msg::DivisionByZero);
  // The divisor's sign moves to the dividend's numerator.
  const Signed a = withSign(x.num, x.num.negative != y.num.negative);
  const Signed c = positive(y.num.mag());
  Room g;
  Room num;
  Room den;
  if (y.isInteger()) {
    // (a/b) // n: g = gcd(a, n), the result (a/g) / (b*(n/g)); n // m is the case b = 1.
    const ConstWordSpan common = gcdOf(g, a.mag(), c.mag());
    const Signed q = divideExact(num, a, common);
    store(m, left, q, multiply(den, positive(x.den), divideExact(den, c, common)).mag());
    return;
  }
  if (x.isInteger()) {
    // n // (c/d): g = gcd(n, c), the result ((n/g)*d) / (c/g).
    const ConstWordSpan common = gcdOf(g, a.mag(), c.mag());
    const Signed q = multiply(num, divideExact(num, a, common), positive(y.den));
    store(m, left, q, divideExact(den, c, common).mag());
    return;
  }
  storeReduced(m, left, multiply(num, a, positive(y.den)), multiply(den, positive(x.den), c));
}

unsigned compareRationals(Machine&, ConstValueRef left, ConstValueRef right) {
  const Fraction x = fractionOf(left);
  const Fraction y = fractionOf(right);
  const int sl = signOf(x.num);
  const int sr = signOf(y.num);
  if (sl != sr) return outcomeOf(sl < sr ? -1 : 1);
  if (sl == 0) return kOutcomeEqual;
  Room p;
  Room q;
  const Signed lhs = multiply(p, positive(x.num.mag()), positive(y.den));
  const Signed rhs = multiply(q, positive(y.num.mag()), positive(x.den));
  const int cmp = magnitude::compare(lhs.mag(), rhs.mag());
  return outcomeOf(sl < 0 ? -cmp : cmp);
}

}  // namespace kestra::numbers
