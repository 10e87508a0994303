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

/// A signed integer: a magnitude and its sign.
struct Signed {
  ConstWordSpan mag;
  bool negative = false;
};

/// A signed integer held in a host work area.
struct Work {
  std::array<Word, kWorkWords> words;
  std::size_t length = 0;
  bool negative = false;

  WordSpan room() { return words; }
  ConstWordSpan mag() const { return {words.data(), length}; }
  Signed view() const { return {mag(), negative}; }
  void set(std::size_t n, bool sign) {
    length = n;
    negative = n != 0 && sign;
  }
};

constexpr Word kOneWord = 1;
const ConstWordSpan kOne(&kOneWord, 1);

/// Numerator and denominator: n/1 for an integer.
struct Fraction {
  Signed num;
  ConstWordSpan den;
  bool isInteger() const { return isOne(den); }
};

Fraction fractionOf(ConstValueRef v) {
  if (v.type() != Type::Rational) return {{magnitudeOf(v), v.negative()}, kOne};
  const ConstValueRef num = firstPart(v);
  return {{magnitudeOf(num), num.negative()}, magnitudeOf(secondPart(v))};
}

Signed positive(ConstWordSpan a) { return {a, false}; }

void multiply(Work& out, Signed a, Signed b) {
  std::size_t n;
  if (isOne(a.mag) || isOne(b.mag)) {
    const ConstWordSpan other = isOne(a.mag) ? b.mag : a.mag;
    std::memmove(out.words.data(), other.data(), other.size_bytes());
    n = other.size();
  } else if (a.mag.size() <= kSmallWords) {
    n = magnitude::multiplySmall(out.room(), b.mag, smallValue(a.mag));
  } else if (b.mag.size() <= kSmallWords) {
    n = magnitude::multiplySmall(out.room(), a.mag, smallValue(b.mag));
  } else {
    n = magnitude::multiply(out.room(), a.mag, b.mag);
  }
  out.set(n, a.negative != b.negative);
}

/// out := a / d where d divides a.
void divideExact(Work& out, Signed a, ConstWordSpan d) {
  std::size_t n;
  if (isOne(d)) {
    std::memmove(out.words.data(), a.mag.data(), a.mag.size() * sizeof(Word));
    n = a.mag.size();
  } else if (d.size() <= kSmallWords) {
    n = magnitude::divideExactSmall(out.room(), a.mag, smallValue(d));
  } else {
    std::array<Word, kWorkWords> rest;
    n = magnitude::divide(out.room(), rest, a.mag, d).quotient;
  }
  out.set(n, a.negative);
}

void gcdOf(Work& out, ConstWordSpan a, ConstWordSpan b) { out.set(magnitude::gcd(out.room(), a, b), false); }

void add(Work& out, Signed a, Signed b) {
  if (a.negative == b.negative) {
    out.set(magnitude::add(out.room(), a.mag, b.mag), a.negative);
    return;
  }
  const magnitude::Difference d = magnitude::difference(out.room(), a.mag, b.mag);
  out.set(d.length, a.negative != d.negative);
}

void store(Machine& m, ValueRef out, Signed num, ConstWordSpan den) {
  storeFraction(m, out, num.negative, num.mag, den);
}

/// Divides num and den by their gcd and stores the fraction (den positive).
void storeReduced(Machine& m, ValueRef out, Work& num, Work& den) {
  Work g;
  gcdOf(g, num.mag(), den.mag());
  divideExact(num, num.view(), g.mag());
  divideExact(den, den.view(), g.mag());
  store(m, out, num.view(), den.mag());
}

/// a/b + c/d for two rationals: the gcd of the denominators keeps the products small.
void addFractions(Machine& m, ValueRef out, const Fraction& x, const Fraction& y) {
  Work g;
  Work t;
  Work u;
  gcdOf(g, x.den, y.den);
  if (isOne(g.mag())) {
    multiply(t, x.num, positive(y.den));
    multiply(u, y.num, positive(x.den));
    add(t, t.view(), u.view());
    multiply(u, positive(x.den), positive(y.den));
    store(m, out, t.view(), u.mag());
    return;
  }
  // b' = b/g, d' = d/g, t = a*d' + c*b', g2 = gcd(t, g): the result is (t/g2) / (b'*d'*(g/g2)).
  Work b1;
  Work d1;
  divideExact(b1, positive(x.den), g.mag());
  divideExact(d1, positive(y.den), g.mag());
  multiply(t, x.num, d1.view());
  multiply(u, y.num, b1.view());
  add(t, t.view(), u.view());
  if (t.length == 0) {
    out.setZero();
    return;
  }
  Work g2;
  gcdOf(g2, t.mag(), g.mag());
  divideExact(t, t.view(), g2.mag());
  divideExact(g, g.view(), g2.mag());
  multiply(u, d1.view(), g.view());
  multiply(u, b1.view(), u.view());
  store(m, out, t.view(), u.mag());
}

/// n * c/d for an integer n: g = gcd(n, d), the result ((n/g)*c) / (d/g).
void multiplyByInteger(Machine& m, ValueRef out, Signed n, const Fraction& q) {
  if (n.mag.empty()) {
    out.setZero();
    return;
  }
  Work g;
  Work t;
  Work d;
  gcdOf(g, n.mag, q.den);
  divideExact(t, n, g.mag());
  multiply(t, t.view(), q.num);
  divideExact(d, positive(q.den), g.mag());
  store(m, out, t.view(), d.mag());
}

bool overlap(ConstWordSpan a, const std::uint8_t* begin, const std::uint8_t* end) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(a.data());
  return p < end && p + a.size_bytes() > begin;
}

int signOf(const Signed& s) { return s.mag.empty() ? 0 : (s.negative ? -1 : 1); }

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
    Work t;
    multiply(t, n.num, positive(q.den));
    add(t, t.view(), q.num);
    store(m, left, t.view(), q.den);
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
  Work num;
  Work den;
  multiply(num, x.num, y.num);
  multiply(den, positive(x.den), positive(y.den));
  storeReduced(m, left, num, den);
}

void ratioRationals(Machine& m, ValueRef left, ConstValueRef right) {
  const Fraction x = fractionOf(left);
  const Fraction y = fractionOf(right);
  if (y.num.mag.empty()) raise(Msg::DivisionByZero);
  // The divisor's sign moves to the dividend's numerator.
  const Signed a{x.num.mag, x.num.negative != y.num.negative};
  const ConstWordSpan c = y.num.mag;
  Work g;
  Work num;
  Work den;
  if (y.isInteger()) {
    // (a/b) // n: g = gcd(a, n), the result (a/g) / (b*(n/g)); n // m is the case b = 1.
    gcdOf(g, a.mag, c);
    divideExact(num, a, g.mag());
    divideExact(den, positive(c), g.mag());
    multiply(den, positive(x.den), den.view());
    store(m, left, num.view(), den.mag());
    return;
  }
  if (x.isInteger()) {
    // n // (c/d): g = gcd(n, c), the result ((n/g)*d) / (c/g).
    gcdOf(g, a.mag, c);
    divideExact(num, a, g.mag());
    multiply(num, num.view(), positive(y.den));
    divideExact(den, positive(c), g.mag());
    store(m, left, num.view(), den.mag());
    return;
  }
  multiply(num, a, positive(y.den));
  multiply(den, positive(x.den), positive(c));
  storeReduced(m, left, num, den);
}

unsigned compareRationals(Machine&, ConstValueRef left, ConstValueRef right) {
  const Fraction x = fractionOf(left);
  const Fraction y = fractionOf(right);
  const int sl = signOf(x.num);
  const int sr = signOf(y.num);
  if (sl != sr) return outcomeOf(sl < sr ? -1 : 1);
  if (sl == 0) return kOutcomeEqual;
  Work p;
  Work q;
  multiply(p, positive(x.num.mag), positive(y.den));
  multiply(q, positive(y.num.mag), positive(x.den));
  const int cmp = magnitude::compare(p.mag(), q.mag());
  return outcomeOf(sl < 0 ? -cmp : cmp);
}

}  // namespace kestra::numbers
