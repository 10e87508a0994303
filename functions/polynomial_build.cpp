// The modulus setting, and polynomials built from their coefficients with poly(.
#include <cstring>

#include "functions/arguments.h"
#include "functions/polynomials.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/evaluator.h"
#include "numbers/mod_poly.h"
#include "numbers/type_class.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;

bool isPrime(std::uint16_t n) {
  if (n < 2) return false;
  for (std::uint32_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

/// Appends a number as the next coefficient of the general polynomial `poly`.
void appendCoefficient(const Machine& m, ValueRef poly, ConstValueRef c) {
  if (!numbers::isNumericClass(numbers::classOf(c.header()))) raise(Msg::IllegalParameter);
  const std::size_t words = numbers::sizeInWords(c.header());
  const std::size_t length = poly.length() + words;
  if (length > m.config.wordLimit) raise(Msg::Overflow);
  std::memcpy(poly.bytes() + poly.sizeBytes(), c.bytes(), 2 * words);
  poly.setWord(0, static_cast<std::uint16_t>(poly.word(0) + 1));
  poly.setHeader(numbers::makeHeader(Type::Polynomial, static_cast<std::uint16_t>(length)));
}

/// Appends the residue of an integer as the next coefficient of a modular polynomial.
void appendResidue(const Machine& m, ValueRef poly, ConstValueRef c) {
  requireInteger(c);
  const std::size_t length = poly.length() + 1u;
  if (length > m.config.wordLimit) raise(Msg::Overflow);
  poly.setWord(poly.length(), numbers::modpoly::reduceInteger(c, numbers::modpoly::modulusOf(poly)));
  poly.setHeader(numbers::makeHeader(Type::ModPolynomial, static_cast<std::uint16_t>(length)));
}

void trimModular(ValueRef poly) {
  std::uint16_t length = poly.length();
  while (length > 1 && poly.word(length - 1u) == 0) --length;
  if (length == 1) {
    poly.setZero();
    return;
  }
  poly.setHeader(numbers::makeHeader(Type::ModPolynomial, length));
}

}  // namespace

void execModulus(Machine& m) {
  text::expectCode(m, text::tok::kEq);
  const auto p = numbers::evaluateWord(m);
  if (!p || (*p != 0 && !isPrime(*p))) raise(Msg::IllegalParameter);
  m.settings.modulus = *p;
}

void execModulusOperand(Machine& m) { numbers::pushWord(m, m.settings.modulus); }

void execPoly(Machine& m) {
  if (text::atCode(m, text::tok::kCloseParen)) raise(Msg::IllegalParameter);
  const std::uint16_t p = m.settings.modulus;
  // The polynomial grows in its own slot while the arguments are evaluated above it.
  const ValueRef poly(m.data(numbers::pushSlot(m)));
  poly.setHeader(numbers::makeHeader(p == 0 ? Type::Polynomial : Type::ModPolynomial, 1));
  poly.setWord(0, p);  // no coefficient yet, or the modulus word
  bool more = true;
  while (more) {
    more = readListArgument(m);
    const ConstValueRef c = numbers::topValue(m);
    if (p == 0) {
      appendCoefficient(m, poly, c);
    } else {
      appendResidue(m, poly, c);
    }
    numbers::drop(m);
  }
  if (p == 0) {
    numbers::trimPolynomial(poly);
  } else {
    trimModular(poly);
  }
}

}  // namespace kestra::functions
