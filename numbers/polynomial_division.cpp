// Division of polynomials with general coefficients: long division by a polynomial, and each
// coefficient divided by a number.
#include <utility>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/polynomial_ops.h"
#include "numbers/work_value.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tok = text::tok;

CoefficientList dividend, divisor, remainderA, remainderB, quotientTopDown, quotient;

/// Long division of `a` by the nonzero polynomial `b`: for each quotient degree k from the top,
/// q_k = (top of the remainder) // (top of b) when the remainder reaches degree deg b + k, and the
/// remainder loses q_k * x^k * b, its top term removed. Leaves the quotient in `quotient` and
/// returns the remainder's list.
const CoefficientList& divideLong(Machine& m, ConstValueRef a, ConstValueRef b) {
  dividend.load(a);
  divisor.load(b);
  quotient.clear();
  const std::size_t db = divisor.count() - 1;
  if (dividend.count() < divisor.count()) return dividend;
  const std::size_t steps = dividend.count() - db;
  CoefficientList* rest = &remainderA;
  CoefficientList* next = &remainderB;
  *rest = dividend;
  quotientTopDown.clear();
  for (std::size_t k = steps; k-- > 0;) {
    if (rest->count() != db + k + 1) {
      quotientTopDown.appendZero();
      continue;
    }
    pushValue(m, rest->at(db + k));
    pushValue(m, divisor.at(db));
    ratioTop(m);
    const ConstValueRef q = topValue(m);
    next->clear();
    for (std::size_t j = 0; j < db + k; ++j) {
      if (j < k || divisor.at(j - k).isZero()) {
        next->append(rest->at(j));
        continue;
      }
      pushValue(m, rest->at(j));
      pushValue(m, q);
      pushValue(m, divisor.at(j - k));
      multiplyTop(m);
      subtractTop(m);
      next->append(topValue(m));
      drop(m);
    }
    next->trim();
    std::swap(rest, next);
    quotientTopDown.append(q);
    drop(m);
  }
  for (std::size_t i = quotientTopDown.count(); i-- > 0;) quotient.append(quotientTopDown.at(i));
  return *rest;
}

void requireDivisor(ConstValueRef b) {
  if (b.isZero()) raise(Msg::DivisionByZero);
}

/// Each coefficient of `left` combined with the number `right` by the operator `token`.
template <std::uint8_t Token>
void combineCoefficients(Machine& m, ValueRef left, ConstValueRef right) {
  static WorkValue number;
  number.ref().assign(right);
  dividend.load(left);
  quotient.clear();
  for (std::size_t k = 0; k < dividend.count(); ++k) {
    pushValue(m, dividend.at(k));
    pushValue(m, number.ref());
    applyBinary(m, Token);
    quotient.append(topValue(m));
    drop(m);
  }
  quotient.store(m, left);
}

}  // namespace

void quotientPolynomials(Machine& m, ValueRef left, ConstValueRef right) {
  requireDivisor(right);
  const CoefficientList& rest = divideLong(m, left, right);
  rest.store(m, resValue(m));
  quotient.store(m, left);
}

void remainderPolynomials(Machine& m, ValueRef left, ConstValueRef right) {
  requireDivisor(right);
  const CoefficientList& rest = divideLong(m, left, right);
  rest.store(m, resValue(m));
  rest.store(m, left);
}

void quotientCoefficients(Machine& m, ValueRef left, ConstValueRef right) { combineCoefficients<tok::kBackslash>(m, left, right); }
void remainderCoefficients(Machine& m, ValueRef left, ConstValueRef right) { combineCoefficients<tok::kAt>(m, left, right); }
void divideCoefficients(Machine& m, ValueRef left, ConstValueRef right) { combineCoefficients<tok::kSlash>(m, left, right); }
void ratioCoefficients(Machine& m, ValueRef left, ConstValueRef right) { combineCoefficients<tok::kRatio>(m, left, right); }

void divideZeroByPolynomial(Machine& m, ValueRef left, ConstValueRef) {
  if (!left.isZero()) raise(Msg::IllegalParameter);
  resValue(m).setZero();
}

}  // namespace kestra::numbers
