// gcd( and lcm( over two or more integer arguments, folded left.
#include <array>

#include "functions/arguments.h"
#include "functions/number_theory.h"
#include "functions/polynomials.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude_theory.h"
#include "numbers/word_span.h"

namespace kestra::functions {
namespace {

namespace mag = numbers::magnitude;
using numbers::ConstValueRef;
using numbers::ValueRef;

/// Free slots lcm( asks for before it evaluates anything.
constexpr unsigned kLcmScratchSlots = 4;

std::size_t slotCapacity(const Machine& m) { return m.config.wordLimit + 1u; }

void gcdStep(Machine& m, ValueRef left, ConstValueRef right) {
  const std::size_t n = mag::gcd(numbers::wordsFor(left, slotCapacity(m)), numbers::magnitudeOf(left),
                                 numbers::magnitudeOf(right));
  numbers::setMagnitudeHeader(left, n, false);
}

/// left := left * (right / gcd(left, right)): the sign is the product of both signs.
void lcmStep(Machine& m, ValueRef left, ConstValueRef right) {
  if (left.isZero() || right.isZero()) {
    left.setZero();
    return;
  }
  static std::array<mag::Word, mag::kMaxWords> g, q, r;
  const mag::ConstWordSpan a = numbers::magnitudeOf(left);
  const mag::ConstWordSpan b = numbers::magnitudeOf(right);
  const std::size_t ng = mag::gcd(g, a, b);
  const auto d = mag::divide(q, r, b, mag::ConstWordSpan(g.data(), ng));
  const bool negative = left.negative() != right.negative();
  const std::size_t n = mag::multiply(numbers::wordsFor(left, slotCapacity(m)), a, mag::ConstWordSpan(q.data(), d.quotient));
  numbers::setMagnitudeHeader(left, n, negative);
}

using Step = void (*)(Machine&, ValueRef, ConstValueRef);

bool isPolynomial(ConstValueRef v) {
  return v.type() == numbers::Type::Polynomial || v.type() == numbers::Type::ModPolynomial;
}

/// Integers and polynomials; any other argument is IP.
void requireOperand(ConstValueRef v) {
  if (!isPolynomial(v)) requireInteger(v);
}

/// Reads two or more arguments and folds each into the first: with `integerStep` while both are
/// integers, with `polynomialStep` when either is a polynomial.
void foldArguments(Machine& m, Step integerStep, Step polynomialStep) {
  if (!readListArgument(m)) raise(Msg::SyntaxError);
  requireOperand(numbers::topValue(m));
  bool more = true;
  while (more) {
    more = readListArgument(m);
    requireOperand(numbers::topValue(m));
    const auto [left, right] = topArguments<2>(m);
    const bool polynomial = isPolynomial(left) || isPolynomial(right);
    (polynomial ? polynomialStep : integerStep)(m, left, right);
    keepFirstArgument(m, 2);
  }
}

}  // namespace

void execGcd(Machine& m) { foldArguments(m, &gcdStep, &polynomialGcdStep); }

void execLcm(Machine& m) {
  numbers::checkScratch(m, kLcmScratchSlots);
  foldArguments(m, &lcmStep, &polynomialLcmStep);
}

}  // namespace kestra::functions
