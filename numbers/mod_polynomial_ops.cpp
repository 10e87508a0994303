// The operators on polynomials modulo a prime: operands are copied to host memory, combined
// there with the arithmetic of mod_poly.h and stored back in normal form.
#include <bit>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/mod_poly.h"
#include "numbers/polynomial_ops.h"

namespace kestra::numbers {
namespace {

using modpoly::Poly;
using modpoly::loadOperand;

// These are the operand slots shared by every operator below. Results are computed in leftPoly in
// place.
Poly leftPoly, rightPoly, quotientPoly;

std::uint16_t loadOperands(const Machine& m, ConstValueRef left, ConstValueRef right) {
  loadOperand(m, leftPoly, left);
  // Both moduli are checked against the machine's modulus, so the value returned for the right
  // operand also holds for the left.
  return loadOperand(m, rightPoly, right);
}

/// Coefficient count of a result against the word limit (one word holds the modulus).
void requireCount(const Machine& m, std::size_t count) {
  // The extra word holds the modulus.
  if (count + 1 > m.config.wordLimit) raise(Msg::Overflow);
}

/// quotientPoly := left div right, leftPoly := left mod right.
std::uint16_t divideOperands(const Machine& m, ConstValueRef left, ConstValueRef right) {
  const std::uint16_t p = loadOperands(m, left, right);
  if (rightPoly.isZero()) raise(Msg::DivisionByZero);
  // Afterwards leftPoly holds the remainder and quotientPoly the quotient.
  modpoly::divide(&quotientPoly, leftPoly, leftPoly, rightPoly, p);
  return p;
}

/// x^n with n + 1 coefficients.
void setPowerOfX(Poly& out, std::size_t n) {
  // Clears c[0..n), two bytes per coefficient.
  std::memset(out.c.data(), 0, 2 * n);
  out.c[n] = 1;
  out.n = n + 1;
}

}  // namespace

void addModular(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t p = loadOperands(m, left, right);
  modpoly::add(leftPoly, leftPoly, rightPoly, p);
  modpoly::store(m, left, leftPoly, p);
}

void multiplyModular(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t p = loadOperands(m, left, right);
  // The product's coefficient count is checked before multiplying, so an oversize product raises
  // Overflow instead of being computed.
  if (!leftPoly.isZero() && !rightPoly.isZero()) requireCount(m, leftPoly.n + rightPoly.n - 1);
  modpoly::multiply(leftPoly, leftPoly, rightPoly, p);
  modpoly::store(m, left, leftPoly, p);
}

void negateModular(Machine&, ValueRef v) {
  // Negation works in place on the value words, where coefficients start at word 1; zero stays
  // zero.
  const std::uint32_t p = modpoly::modulusOf(v);
  for (std::size_t k = 0; k < modpoly::countOf(v); ++k) {
    const std::uint16_t c = v.word(1 + k);
    if (c != 0) v.setWord(1 + k, static_cast<std::uint16_t>(p - c));
  }
}

void quotientModular(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t p = divideOperands(m, left, right);
  // The remainder also goes to resValue(m), and left receives the quotient.
  modpoly::store(m, resValue(m), leftPoly, p);
  modpoly::store(m, left, quotientPoly, p);
}

void remainderModular(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t p = divideOperands(m, left, right);
  modpoly::store(m, resValue(m), leftPoly, p);
  modpoly::store(m, left, leftPoly, p);
}

void divideModularByInteger(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t p = loadOperands(m, left, right);
  if (rightPoly.isZero()) raise(Msg::DivisionByZero);
  // rightPoly is the divisor's residue as a constant. It is checked for zero before inverse is
  // called.
  modpoly::scale(leftPoly, modpoly::inverse(rightPoly.c[0], p), p);
  modpoly::store(m, left, leftPoly, p);
}

void powerModular(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t n = polynomialExponent(right);
  const std::uint16_t p = loadOperand(m, leftPoly, left);
  Poly& r = leftPoly;
  if (n == 0) {
    r.setConstant(1);
  } else if (r.n == 1) {
    // c^(p-1) = 1 for every nonzero residue c.
    r.setConstant(modpoly::power(r.c[0], n % (p - 1u), p));
  } else if (r.isX()) {
    requireCount(m, std::size_t{n} + 1);
    setPowerOfX(r, n);
  } else {
    requireCount(m, std::size_t{n} * r.degree() + 1);
    static Poly base;
    base = r;
    // Left-to-right binary powering: the top bit is base itself, so the loop starts one bit lower.
    // For n = 5 (101), the steps give b^2, then b^4, then b^5.
    for (int bit = std::bit_width(n) - 2; bit >= 0; --bit) {
      modpoly::square(r, r, p);
      if ((n >> bit) & 1) modpoly::multiply(r, r, base, p);
    }
  }
  modpoly::store(m, left, r, p);
}

unsigned compareModular(Machine&, ConstValueRef left, ConstValueRef right) {
  if (left.type() != right.type()) {
    // Only the integer 0 may be compared with a modular polynomial. A stored modular polynomial is
    // never zero, so the result is unequal.
    const ConstValueRef number = left.type() == Type::ModPolynomial ? right : left;
    if (!number.isZero()) raise(Msg::IllegalParameter);
    return kOutcomeUnequal;
  }
  // The payload includes the modulus word, so equal coefficients under different moduli still
  // compare unequal.
  const bool equal = left.header() == right.header() && std::memcmp(left.payload(), right.payload(), 2u * left.length()) == 0;
  return equal ? kOutcomeEqual : kOutcomeUnequal;
}

}  // namespace kestra::numbers
