// The parts of a polynomial: coeff(, deg(, lcoeff( and ccoeff(.
#include <cstring>

#include "functions/arguments.h"
#include "functions/polynomials.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/integer_ops.h"
#include "numbers/mod_poly.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;

/// Highest coefficient index that selects the highest coefficient, whatever the count.
constexpr std::uint32_t kHighest = 0xFFFFFFFF;

/// Replaces the polynomial in `v` by its coefficient of degree `degree` (kHighest: the highest):
/// a value for a general polynomial, an integer residue for a modular one; 0 above the degree and
/// for the integer 0. IP for any other value.
void takeCoefficient(ValueRef v, std::uint32_t degree) {
  if (v.isZero()) return;
  if (v.type() == Type::ModPolynomial) {
    const std::size_t count = numbers::modpoly::countOf(v);
    const std::size_t k = degree == kHighest ? count - 1 : degree;
    numbers::storeSmallInteger(v, k < count ? v.word(1 + k) : 0);
    return;
  }
  if (v.type() != Type::Polynomial) raise(Msg::IllegalParameter);
  const std::uint16_t count = numbers::coefficientCount(v);
  const std::uint32_t k = degree == kHighest ? count - 1u : degree;
  if (k >= count) {
    v.setZero();
    return;
  }
  ConstValueRef c = numbers::firstCoefficient(v);
  for (std::uint32_t i = 0; i < k; ++i) c = c.next();
  std::memmove(v.bytes(), c.bytes(), c.sizeBytes());
}

}  // namespace

void execCoeff(Machine& m) {
  readArgument(m);
  const std::uint16_t degree = readWordArgument(m, true);
  takeCoefficient(numbers::topValue(m), degree);
}

void execLcoeff(Machine& m) {
  readLastArgument(m);
  takeCoefficient(numbers::topValue(m), kHighest);
}

void execCcoeff(Machine& m) {
  readLastArgument(m);
  takeCoefficient(numbers::topValue(m), 0);
}

void execDeg(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  switch (v.type()) {
    case Type::Polynomial:
      numbers::storeSmallInteger(v, numbers::coefficientCount(v) - 1);
      break;
    case Type::ModPolynomial:
      numbers::storeSmallInteger(v, static_cast<std::int64_t>(numbers::modpoly::countOf(v)) - 1);
      break;
    case Type::String:
    case Type::Packed:
      raise(Msg::IllegalParameter);
    default:
      numbers::storeSmallInteger(v, v.isZero() ? -1 : 0);
  }
}

}  // namespace kestra::functions
