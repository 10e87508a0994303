// Powers of polynomials with general coefficients.
#include <bit>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/integer_ops.h"
#include "numbers/polynomial_ops.h"

namespace kestra::numbers {
namespace {

/// Words a polynomial of one coefficient takes besides that coefficient: the count.
constexpr std::uint16_t kCountWords = 1;

bool isIntegerOne(ConstValueRef v) { return v.header() == makeHeader(Type::Integer, 1) && v.word(0) == 1; }

/// The polynomial x: coefficients 0 and 1.
bool isX(ConstValueRef v) {
  return coefficientCount(v) == 2 && firstCoefficient(v).isZero() && isIntegerOne(firstCoefficient(v).next());
}

/// x^n: n zero coefficients and the integer 1.
void storePowerOfX(const Machine& m, ValueRef v, std::uint16_t n) {
  const std::size_t length = kCountWords + n + 2u;
  if (length > m.config.wordLimit) raise(Msg::Overflow);
  v.setHeader(makeHeader(Type::Polynomial, static_cast<std::uint16_t>(length)));
  v.setWord(0, static_cast<std::uint16_t>(n + 1));
  for (std::uint16_t k = 0; k < n; ++k) v.setWord(1u + k, kZeroHeader);
  v.setWord(1u + n, makeHeader(Type::Integer, 1));
  v.setWord(2u + n, 1);
}

}  // namespace

std::uint16_t polynomialExponent(ConstValueRef e) {
  if (e.isZero()) return 0;
  if (e.type() != Type::Integer || e.negative() || e.length() != 1) raise(Msg::IllegalParameter);
  return e.word(0);
}

void powerPolynomial(Machine& m, ValueRef left, ConstValueRef right) {
  const std::uint16_t n = polynomialExponent(right);
  if (n == 0) return storeConstantOne(m, left);
  const std::uint16_t count = coefficientCount(left);
  if (count == 1) {
    pushValue(m, firstCoefficient(left));
    pushWord(m, n);
    powerTop(m);
    left.assign(topValue(m));
    drop(m);
    return makeConstantPolynomial(m, left);
  }
  if (isX(left)) {
    storePowerOfX(m, left, n);
    return;
  }
  if (std::size_t{n} * (count - 1u) > m.config.wordLimit - 2u) raise(Msg::Overflow);
  // Left to right over the bits of n below the top one: square, then multiply by the base.
  const ValueRef base(m.data(pushSlot(m)));
  base.assign(left);
  for (int bit = std::bit_width(n) - 2; bit >= 0; --bit) {
    const ValueRef copy(m.data(pushSlot(m)));
    copy.assign(left);
    multiplyPolynomials(m, left, copy);
    drop(m);
    if ((n >> bit) & 1) multiplyPolynomials(m, left, base);
  }
  drop(m);
}

}  // namespace kestra::numbers
