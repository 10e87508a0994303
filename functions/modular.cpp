// The modular functions: modinv(, modpow( and modsqrt(.
#include "functions/arguments.h"
#include "functions/kronecker.h"
#include "functions/number_theory.h"
#include "functions/polynomials.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude_theory.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::ValueRef;

/// Raises Msg::IllegalParameter unless `v` is an integer of at least 1.
void requirePositiveInteger(ConstValueRef v) {
  requireInteger(v);
  if (v.isZero() || v.negative()) raise(Msg::IllegalParameter);
}

/// x := v mod m (Euclidean: in [0, m)) for an integer v.
void reduceSigned(ScratchNumber& x, ConstValueRef v, const ScratchNumber& modulus) {
  x.assign(v);
  reduce(x, modulus);
  if (v.negative() && !x.isZero()) x.length = mag::subtract(x.room(), modulus.view(), x.view());
}

void powerModulo(ScratchNumber& out, const ScratchNumber& base, const ScratchNumber& exponent, const ScratchNumber& modulus) {
  out.length = mag::powerModulo(out.room(), base.view(), exponent.view(), modulus.view());
}

void multiplyModulo(ScratchNumber& out, const ScratchNumber& a, const ScratchNumber& b, const ScratchNumber& modulus) {
  out.length = mag::multiplyModulo(out.room(), a.view(), b.view(), modulus.view());
}

/// The inverse of x modulo m (x < m), or 0 when gcd(x, m) != 1. Extended Euclid on (m, x) with the
/// cofactors of x kept as magnitudes: their signs alternate, so each new one is the sum
/// |s(k-1)| + q * |s(k)|.
void inverseModulo(ScratchNumber& result, const ScratchNumber& x, const ScratchNumber& modulus) {
  static ScratchNumber r0, r1, s0, s1, q, product;
  r0 = modulus;
  r1 = x;
  s0.assign(std::uint64_t{0});
  s1.assign(std::uint64_t{1});
  bool s0Negative = true;  // the sign of s0 (s0 = 0 counts as negative, s1 = 1 is positive)
  while (!r1.isZero()) {
    const auto d = mag::divide(q.room(), r0.room(), r0.view(), r1.view());
    q.length = d.quotient;
    r0.length = d.remainder;
    std::swap(r0, r1);
    product.length = mag::multiplyFull(product.room(), q.view(), s1.view());
    s0.length = mag::add(s0.room(), s0.view(), product.view());
    std::swap(s0, s1);
    s0Negative = !s0Negative;
  }
  if (!r0.isOne()) {
    result.length = 0;
    return;
  }
  result = s0;
  reduce(result, modulus);
  if (s0Negative && !result.isZero()) result.length = mag::subtract(result.room(), modulus.view(), result.view());
}

/// The square root that modsqrt( finds for 0 < a < p, p odd (before its check).
void squareRootModulo(ScratchNumber& x, const ScratchNumber& a, const ScratchNumber& p) {
  static ScratchNumber e, q, z, c, t, power, pCopy;
  if ((p.low() & 3) == 3) {
    e.length = mag::addWord(e.room(), p.view(), 1);
    e.length = mag::shiftDownBits(e.room(), e.view(), 2);
    powerModulo(x, a, e, p);
    return;
  }
  // Tonelli-Shanks. When p is a square no z with kro(z, p) = -1 exists, so the search that
  // follows is refused before it starts; for any other odd p it ends.
  const auto root = mag::squareRoot(c.room(), t.room(), p.view());
  if (root.remainder == 0) raise(Msg::IllegalParameter);
  for (std::uint64_t candidate = 2;; ++candidate) {
    z.assign(candidate);
    pCopy = p;
    if (kronecker(z, false, pCopy, false) == -1) {
      z.assign(candidate);
      break;
    }
  }
  // p - 1 = 2^s * q with q odd (s >= 2).
  q.length = mag::subtractWord(q.room(), p.view(), 1).length;
  unsigned s = 0;
  while ((q.low() & 1) == 0) {
    q.length = mag::shiftDownBits(q.room(), q.view(), 1);
    ++s;
  }
  powerModulo(c, z, q, p);
  powerModulo(t, a, q, p);
  e.length = mag::addWord(e.room(), q.view(), 1);
  e.length = mag::shiftDownBits(e.room(), e.view(), 1);
  powerModulo(x, a, e, p);
  for (unsigned k = s - 2; k >= 1; --k) {
    power = t;
    for (unsigned i = 0; i < k; ++i) multiplyModulo(power, power, power, p);
    if (!power.isOne()) {
      multiplyModulo(x, x, c, p);
      multiplyModulo(c, c, c, p);
      multiplyModulo(t, t, c, p);
    } else {
      multiplyModulo(c, c, c, p);
    }
  }
  if (!t.isOne()) multiplyModulo(x, x, c, p);
}

}  // namespace

void execModinv(Machine& m) {
  const auto [a, modulusValue] = readArguments<2>(m);
  requireInteger(a);
  requirePositiveInteger(modulusValue);
  static ScratchNumber modulus, x, result;
  modulus.assign(modulusValue);
  reduceSigned(x, a, modulus);
  inverseModulo(result, x, modulus);
  keepFirstArgument(m, 2);
  storeInteger(numbers::topValue(m), result);
}

void execModpow(Machine& m) {
  const auto [a, n, modulusValue] = readArguments<3>(m);
  if (modulusValue.type() == numbers::Type::Polynomial || modulusValue.type() == numbers::Type::ModPolynomial) {
    return polynomialModpow(m);
  }
  requirePositiveInteger(modulusValue);
  requireInteger(n);
  if (n.negative()) raise(Msg::IllegalParameter);
  requireInteger(a);
  static ScratchNumber modulus, base, exponent, result;
  modulus.assign(modulusValue);
  if (n.isZero()) {
    result.assign(std::uint64_t{1});
  } else {
    base.assign(a);
    reduce(base, modulus);
    exponent.assign(n);
    powerModulo(result, base, exponent, modulus);
    if (a.negative() && (exponent.low() & 1) != 0 && !result.isZero()) {
      result.length = mag::subtract(result.room(), modulus.view(), result.view());
    }
  }
  keepFirstArgument(m, 3);
  storeInteger(numbers::topValue(m), result);
}

void execModsqrt(Machine& m) {
  const auto [a, p] = readArguments<2>(m);
  requireInteger(a);
  requirePositiveInteger(p);
  if ((p.word(0) & 1) == 0 || (p.length() == 1 && p.word(0) == 1)) raise(Msg::IllegalParameter);
  static ScratchNumber modulus, x, residue, check;
  modulus.assign(p);
  reduceSigned(residue, a, modulus);
  x.length = 0;
  if (!residue.isZero()) {
    squareRootModulo(x, residue, modulus);
    multiplyModulo(check, x, x, modulus);
    if (mag::compare(check.view(), residue.view()) != 0) raise(Msg::IllegalParameter);
  }
  keepFirstArgument(m, 2);
  storeInteger(numbers::topValue(m), x);
}

}  // namespace kestra::functions
