// gcd(, lcm( and modpow( with polynomial operands. General polynomials go through the operators
// on the calculation stack (their coefficients may be any numbers); polynomials modulo a prime
// are worked on in host memory.
#include <bit>

#include "functions/arguments.h"
#include "functions/polynomials.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/integer_ops.h"
#include "numbers/mod_poly.h"
#include "numbers/operators.h"
#include "numbers/polynomial_ops.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;
namespace modpoly = numbers::modpoly;
using modpoly::Poly;

Poly first, second, base;

bool isModular(ConstValueRef v) { return v.type() == Type::ModPolynomial; }
bool isGeneral(ConstValueRef v) { return v.type() == Type::Polynomial; }

std::size_t countOf(ConstValueRef v) {
  if (isGeneral(v)) return numbers::coefficientCount(v);
  return isModular(v) ? modpoly::countOf(v) : 1;
}

/// Euclid with the remainder on the calculation stack: (a, b) <- (b, a @ b) until the remainder
/// is 0; `left` becomes the last divisor.
void generalGcd(Machine& m, ValueRef left, ConstValueRef right) {
  if (left.isZero()) return left.assign(right);
  if (right.isZero()) return;
  if (countOf(left) == 1 || countOf(right) == 1) return numbers::storeConstantOne(m, left);
  const bool rightLonger = countOf(right) > countOf(left);
  const ValueRef a(m.data(numbers::pushSlot(m)));
  a.assign(rightLonger ? right : ConstValueRef(left));
  const ValueRef b(m.data(numbers::pushSlot(m)));
  b.assign(rightLonger ? ConstValueRef(left) : right);
  for (;;) {
    numbers::pushValue(m, a);
    numbers::pushValue(m, b);
    numbers::remainderTop(m);
    const ConstValueRef r = numbers::topValue(m);
    if (r.isZero()) break;
    a.assign(b);
    b.assign(r);
    numbers::drop(m);
  }
  numbers::drop(m);
  left.assign(b);
  numbers::drop(m);
  numbers::drop(m);
}

/// Euclid modulo p; the last divisor made monic.
void modularGcd(Machine& m, ValueRef left, ConstValueRef right) {
  modpoly::loadOperand(m, first, left);
  const std::uint16_t p = modpoly::loadOperand(m, second, right);
  if (first.isZero()) return modpoly::store(m, left, second, p);
  if (second.isZero()) return modpoly::store(m, left, first, p);
  if (first.n == 1 || second.n == 1) {
    first.setConstant(1);
    return modpoly::store(m, left, first, p);
  }
  Poly* a = &first;
  Poly* b = &second;
  if (b->n > a->n) std::swap(a, b);
  for (;;) {
    modpoly::divide(nullptr, *a, *a, *b, p);
    if (a->isZero()) break;
    std::swap(a, b);
  }
  modpoly::makeMonic(*b, p);
  modpoly::store(m, left, *b, p);
}

/// A number in `v` (a slot) made a constant polynomial of the kind of `poly`.
void promoteNumber(const Machine& m, ValueRef v, ConstValueRef poly) {
  if (isGeneral(poly)) return numbers::makeConstantPolynomial(m, v);
  const std::uint16_t p = modpoly::loadOperand(m, first, v);
  modpoly::store(m, v, first, p);
}

/// The bits of a non-negative integer from the one below the top down: callback per bit.
template <class Step>
void forBitsBelowTop(ConstValueRef n, Step step) {
  const std::size_t words = n.length();
  const std::size_t top = 16 * (words - 1) + std::bit_width(n.word(words - 1)) - 1;
  for (std::size_t i = top; i-- > 0;) step(((n.word(i / 16) >> (i % 16)) & 1) != 0);
}

void modularModpow(Machine& m, ValueRef a, ConstValueRef n, ConstValueRef divisor) {
  if (!isModular(a)) raise(Msg::IllegalParameter);
  modpoly::loadOperand(m, first, a);
  const std::uint16_t p = modpoly::loadOperand(m, second, divisor);
  modpoly::divide(nullptr, base, first, second, p);
  Poly& r = first;
  if (n.isZero()) {
    r.setConstant(1);
  } else {
    r = base;
    if (!r.isZero()) {
      forBitsBelowTop(n, [&](bool bit) {
        modpoly::square(r, r, p);
        modpoly::divide(nullptr, r, r, second, p);
        if (!bit) return;
        modpoly::multiply(r, r, base, p);
        modpoly::divide(nullptr, r, r, second, p);
      });
    }
  }
  modpoly::store(m, a, r, p);
}

/// Replaces the top value by itself times `factor`, reduced with `@` `divisor`.
void multiplyReduce(Machine& m, ConstValueRef factor, ConstValueRef divisor) {
  numbers::pushValue(m, factor);
  numbers::multiplyTop(m);
  numbers::pushValue(m, divisor);
  numbers::remainderTop(m);
}

void generalModpow(Machine& m, ValueRef a, ConstValueRef n, ConstValueRef divisor) {
  if (!isGeneral(a)) raise(Msg::IllegalParameter);
  if (n.isZero()) return numbers::storeConstantOne(m, a);
  numbers::pushValue(m, a);
  numbers::pushValue(m, divisor);
  numbers::remainderTop(m);
  const ConstValueRef reduced = numbers::topValue(m);
  if (!reduced.isZero()) {
    numbers::pushValue(m, reduced);
    forBitsBelowTop(n, [&](bool bit) {
      multiplyReduce(m, numbers::topValue(m), divisor);
      if (bit) multiplyReduce(m, reduced, divisor);
    });
    a.assign(numbers::topValue(m));
    numbers::drop(m);
  } else {
    a.setZero();
  }
  numbers::drop(m);
}

}  // namespace

void polynomialGcdStep(Machine& m, ValueRef left, ConstValueRef right) {
  if (isModular(left) || isModular(right)) return modularGcd(m, left, right);
  generalGcd(m, left, right);
}

void polynomialLcmStep(Machine& m, ValueRef left, ConstValueRef right) {
  // left * (right \ gcd(left, right)), a number promoted to the kind of the polynomial.
  const ConstValueRef poly = isGeneral(left) || isModular(left) ? ConstValueRef(left) : right;
  const ValueRef g(m.data(numbers::pushSlot(m)));
  g.assign(left);
  numbers::pushValue(m, right);
  polynomialGcdStep(m, g, numbers::topValue(m));
  numbers::drop(m);
  numbers::pushValue(m, right);
  if (!isGeneral(right) && !isModular(right)) promoteNumber(m, numbers::topValue(m), poly);
  numbers::pushValue(m, g);
  numbers::quotientTop(m);
  g.assign(left);
  // Stack: left, right, left, right \ gcd.
  numbers::multiplyTop(m);
  left.assign(numbers::topValue(m));
  numbers::drop(m);
}

void polynomialModpow(Machine& m) {
  const auto [a, n, divisor] = topArguments<3>(m);
  requireInteger(n);
  if (n.negative()) raise(Msg::IllegalParameter);
  if (isModular(divisor)) {
    modularModpow(m, a, n, divisor);
  } else {
    generalModpow(m, a, n, divisor);
  }
  keepFirstArgument(m, 3);
}

}  // namespace kestra::functions
