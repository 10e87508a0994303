// Functions that make a new polynomial from one: monic(, diff(, val( (evaluation and
// composition) and modmul(.
#include <array>

#include "functions/arguments.h"
#include "functions/polynomials.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/evaluator.h"
#include "numbers/integer_ops.h"
#include "numbers/mod_poly.h"
#include "numbers/operators.h"
#include "numbers/polynomial_ops.h"
#include "numbers/type_class.h"
#include "text/code.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;
namespace modpoly = numbers::modpoly;

// Free slots that execModmul checks for before its first push.
constexpr unsigned kModmulSlots = 6;

// Shared scratch lists: `source` is reloaded by each general helper and `result` is cleared,
// filled and then stored. A helper must not run while another still uses them.
numbers::CoefficientList source, result;
// Shared modular buffer: it is loaded from a value, edited in place and stored back.
modpoly::Poly modular;

/// Appends the top value to `result` and drops it.
void appendTop(Machine& m) {
  result.append(numbers::topValue(m));
  numbers::drop(m);
}

void monicGeneral(Machine& m, ValueRef v) {
  source.load(v);
  const std::size_t top = source.count() - 1;
  // A degree-0 polynomial becomes the constant 1.
  if (top == 0) return numbers::storeConstantOne(m, v);
  result.clear();
  // Each lower coefficient is divided by the leading one, which then becomes exactly 1. For
  // example, 2x+4, held as [4, 2], becomes [2, 1], which is x+2.
  for (std::size_t k = 0; k < top; ++k) {
    numbers::pushValue(m, source.at(k));
    numbers::pushValue(m, source.at(top));
    numbers::ratioTop(m);
    appendTop(m);
  }
  numbers::pushWord(m, 1);
  appendTop(m);
  result.store(m, v);
}

void diffGeneral(Machine& m, ValueRef v) {
  source.load(v);
  result.clear();
  // Coefficient k times k becomes coefficient k-1, and the constant term is dropped. For example,
  // [7, 5, 3] (3x^2+5x+7) becomes [5, 6] (6x+5).
  for (std::size_t k = 1; k < source.count(); ++k) {
    numbers::pushValue(m, source.at(k));
    numbers::pushWord(m, static_cast<std::uint16_t>(k));
    numbers::multiplyTop(m);
    appendTop(m);
  }
  result.store(m, v);
}

void diffModular(const Machine& m, ValueRef v) {
  const std::uint16_t p = modpoly::checkModulus(m, v);
  modpoly::load(modular, v);
  for (std::size_t k = 1; k < modular.n; ++k) {
    // Taking k % p first keeps both factors below p before they are multiplied.
    modular.c[k - 1] = static_cast<std::uint16_t>(k % p * modular.c[k] % p);
  }
  // The top coefficient is now gone. Normalizing drops zero top terms, as when the degree is a
  // multiple of p: x^3 mod 3 differentiates to 0.
  --modular.n;
  modpoly::normalize(modular);
  modpoly::store(m, v, modular, p);
}

/// Horner's rule over the general polynomial `p` at the value `x`: leaves p(x) pushed.
void evaluateGeneral(Machine& m, ConstValueRef p, ConstValueRef x) {
  source.load(p);
  // Horner's rule starts from the top coefficient, then multiplies by x and adds the next lower
  // one. For example, 2x+3 at x=5 gives 2, then 10, then 13.
  numbers::pushValue(m, source.at(source.count() - 1));
  for (std::size_t k = source.count() - 1; k-- > 0;) {
    numbers::pushValue(m, x);
    numbers::multiplyTop(m);
    numbers::pushValue(m, source.at(k));
    numbers::addTop(m);
  }
}

/// Horner's rule modulo the modulus of `p` at the integer `x`.
std::uint16_t evaluateModular(const Machine& m, ConstValueRef p, ConstValueRef x) {
  const std::uint16_t modulus = modpoly::modulusOf(p);
  // p's modulus must equal the current modulus, and x must be an integer.
  if (x.type() != Type::Integer || modulus != m.settings.modulus) raise(Msg::IllegalParameter);
  // x is reduced first, so r * at stays small before each `%`.
  const std::uint64_t at = modpoly::reduceInteger(x, modulus);
  modpoly::load(modular, p);
  std::uint64_t r = 0;
  for (std::size_t k = modular.n; k-- > 0;) r = (r * at + modular.c[k]) % modulus;
  return static_cast<std::uint16_t>(r);
}

/// Reads `a, b, m)` of modmul(, checks their kinds and returns them.
std::array<ValueRef, 3> readModmulArguments(Machine& m) {
  const auto [a, b, modulus] = readArguments<3>(m);
  for (const ConstValueRef v : {a, b}) {
    // Zero is allowed here because execModmul answers 0 before it looks at anything else.
    if (!v.isZero() && v.type() != Type::Polynomial) raise(Msg::IllegalParameter);
  }
  requireInteger(modulus);
  if (modulus.negative()) raise(Msg::IllegalParameter);
  return {a, b, modulus};
}

/// Replaces the top value by itself `@` the value in `modulus`.
void reduceTop(Machine& m, ConstValueRef modulus) {
  numbers::pushValue(m, modulus);
  numbers::remainderTop(m);
}

}  // namespace

void execMonic(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  if (v.isZero()) return;
  switch (v.type()) {
    case Type::Polynomial:
      return monicGeneral(m, v);
    case Type::ModPolynomial: {
      const std::uint16_t p = modpoly::checkModulus(m, v);
      modpoly::load(modular, v);
      modpoly::makeMonic(modular, p);
      return modpoly::store(m, v, modular, p);
    }
    case Type::String:
    case Type::Packed:
      raise(Msg::IllegalParameter);
    default:
      numbers::storeSmallInteger(v, 1);
  }
}

void execDiff(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  switch (v.type()) {
    case Type::Polynomial:
      return diffGeneral(m, v);
    case Type::ModPolynomial:
      return diffModular(m, v);
    case Type::String:
    case Type::Packed:
      raise(Msg::IllegalParameter);
    default:
      v.setZero();
  }
}

void evaluatePolynomialAt(Machine& m) {
  const auto [p, x] = topArguments<2>(m);
  switch (p.type()) {
    case Type::Polynomial: {
      const std::uint8_t kind = numbers::classOf(x.header());
      if (!numbers::isNumericClass(kind) && kind != numbers::kX) raise(Msg::IllegalParameter);
      evaluateGeneral(m, p, x);
      // p(x) is copied over p's slot, and its own pushed copy is then dropped.
      p.assign(numbers::topValue(m));
      numbers::drop(m);
      break;
    }
    case Type::ModPolynomial:
      numbers::storeSmallInteger(p, evaluateModular(m, p, x));
      break;
    default:
      // A plain number p is left unchanged, while any other kind raises IP.
      if (!numbers::isNumericClass(numbers::classOf(p.header()))) raise(Msg::IllegalParameter);
  }
  keepFirstArgument(m, 2);
}

void execModmul(Machine& m) {
  numbers::checkScratch(m, kModmulSlots);
  const auto [a, b, modulus] = readModmulArguments(m);
  // This check runs before the modulus check, so a zero factor gives 0 even when the modulus is 0.
  if (a.isZero() || b.isZero()) {
    a.setZero();
    return keepFirstArgument(m, 3);
  }
  if (modulus.isZero()) raise(Msg::DivisionByZero);
  // These are separate from `source`, so loading both factors overwrites neither one.
  static numbers::CoefficientList left, right;
  left.load(a);
  right.load(b);
  const std::size_t da = left.count() - 1;
  const std::size_t db = right.count() - 1;
  result.clear();
  for (std::size_t k = 0; k <= da + db; ++k) {
    numbers::pushWord(m, 0);
    // Coefficient k is the sum of a_i * b_(k-i) for i from max(0, k-db) to min(k, da). For
    // example, with da=1, db=2 and k=3, only a_1 * b_2 is added.
    for (std::size_t i = k > db ? k - db : 0; i <= k && i <= da; ++i) {
      numbers::pushValue(m, left.at(i));
      numbers::pushValue(m, right.at(k - i));
      numbers::multiplyTop(m);
      // Reducing after both the product and the sum keeps every intermediate value reduced by the
      // modulus.
      reduceTop(m, modulus);
      numbers::addTop(m);
      reduceTop(m, modulus);
    }
    appendTop(m);
  }
  result.store(m, a);
  keepFirstArgument(m, 3);
}

}  // namespace kestra::functions
