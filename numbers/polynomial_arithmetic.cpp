// Sum, product, negation and equality of polynomials with general coefficients; each
// coefficient is combined with the ordinary operators on the calculation stack.
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/operator_tables.h"
#include "numbers/polynomial_ops.h"

namespace kestra::numbers {
namespace {

/// Free slots a product needs.
constexpr unsigned kProductSlots = 5;

/// The coefficients of a polynomial operand, or of a number promoted to degree 0.
void loadOperand(CoefficientList& out, ConstValueRef v) {
  if (v.type() == Type::Polynomial) {
    out.load(v);
  } else {
    out.loadConstant(v);
  }
}

/// Appends the top value to `out` and drops it.
void appendTop(Machine& m, CoefficientList& out) {
  out.append(topValue(m));
  drop(m);
}

CoefficientList leftList, rightList, resultList;

}  // namespace

void addPolynomials(Machine& m, ValueRef left, ConstValueRef right) {
  loadOperand(leftList, left);
  loadOperand(rightList, right);
  const CoefficientList& longer = leftList.count() >= rightList.count() ? leftList : rightList;
  const std::size_t common = std::min(leftList.count(), rightList.count());
  resultList.clear();
  for (std::size_t k = 0; k < longer.count(); ++k) {
    if (k >= common) {
      resultList.append(longer.at(k));
      continue;
    }
    pushValue(m, leftList.at(k));
    pushValue(m, rightList.at(k));
    addTop(m);
    appendTop(m, resultList);
  }
  resultList.store(m, left);
}

void multiplyPolynomials(Machine& m, ValueRef left, ConstValueRef right) {
  checkScratch(m, kProductSlots);
  loadOperand(leftList, left);
  loadOperand(rightList, right);
  const std::size_t da = leftList.count() - 1;
  const std::size_t db = rightList.count() - 1;
  resultList.clear();
  for (std::size_t k = 0; k <= da + db; ++k) {
    pushWord(m, 0);
    // Zero coefficients add nothing; the others are summed in order of increasing i.
    for (std::size_t i = k > db ? k - db : 0; i <= k && i <= da; ++i) {
      const ConstValueRef a = leftList.at(i);
      const ConstValueRef b = rightList.at(k - i);
      if (a.isZero() || b.isZero()) continue;
      pushValue(m, a);
      pushValue(m, b);
      multiplyTop(m);
      addTop(m);
    }
    appendTop(m, resultList);
  }
  resultList.store(m, left);
}

void negatePolynomial(Machine& m, ValueRef v) {
  const std::uint16_t count = coefficientCount(v);
  ValueRef c(v.payload() + 2);
  for (std::uint16_t i = 0; i < count; ++i) {
    kOperatorTables.negate[classOf(c.header())](m, c);
    c = ValueRef(c.bytes() + c.sizeBytes());
  }
}

unsigned comparePolynomials(Machine& m, ConstValueRef left, ConstValueRef right) {
  const bool leftPoly = left.type() == Type::Polynomial;
  const bool rightPoly = right.type() == Type::Polynomial;
  const std::uint16_t countLeft = leftPoly ? coefficientCount(left) : 1;
  const std::uint16_t countRight = rightPoly ? coefficientCount(right) : 1;
  if (countLeft != countRight) return kOutcomeUnequal;
  ConstValueRef a = leftPoly ? firstCoefficient(left) : left;
  ConstValueRef b = rightPoly ? firstCoefficient(right) : right;
  for (std::uint16_t i = 0; i < countLeft; ++i, a = a.next(), b = b.next()) {
    if (compareEquality(m, a, b) != kOutcomeEqual) return kOutcomeUnequal;
  }
  return kOutcomeEqual;
}

}  // namespace kestra::numbers
