// The statement `coeff(v, n) = e`: one coefficient of the polynomial held in a variable.
#include "exec/assignment.h"
#include "exec/variables.h"
#include "functions/arguments.h"
#include "functions/polynomials.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/coefficient_list.h"
#include "numbers/evaluator.h"
#include "numbers/mod_poly.h"
#include "numbers/operators.h"
#include "numbers/type_class.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;
namespace modpoly = numbers::modpoly;

/// The modular polynomial `held` (its modulus the current one, IP otherwise; 0 an empty one) with
/// coefficient n set to the residue of e, into `out`. Msg::Overflow when coefficient n cannot fit
/// `capacity` words.
void setResidue(Machine& m, ValueRef out, ConstValueRef held, std::uint16_t n, ConstValueRef e, std::uint16_t capacity) {
  const std::uint16_t p = held.isZero() ? m.settings.modulus : modpoly::modulusOf(held);
  if (p != m.settings.modulus) raise(Msg::IllegalParameter);
  if (std::size_t{n} + 2 > capacity) raise(Msg::Overflow);
  static modpoly::Poly poly;
  if (held.isZero()) {
    poly.n = 0;
  } else {
    modpoly::load(poly, held);
  }
  // The residue by `@`, with its messages for values that are no integers.
  numbers::pushValue(m, e);
  numbers::pushWord(m, p);
  numbers::remainderTop(m);
  const ConstValueRef residue = numbers::topValue(m);
  const std::uint16_t c = residue.isZero() ? 0 : residue.word(0);
  numbers::drop(m);
  for (; poly.n <= n; ++poly.n) poly.c[poly.n] = 0;
  poly.c[n] = c;
  modpoly::normalize(poly);
  modpoly::store(m, out, poly, p);
}

/// The general polynomial `held` (0: none) with coefficient n replaced by the number e, into `out`.
void setCoefficient(const Machine& m, ValueRef out, ConstValueRef held, std::uint16_t n, ConstValueRef e) {
  if (!numbers::isNumericClass(numbers::classOf(e.header()))) raise(Msg::IllegalParameter);
  static numbers::CoefficientList before, after;
  before.clear();
  if (!held.isZero()) before.load(held);
  after.clear();
  for (std::size_t k = 0; k < before.count() || k <= n; ++k) {
    if (k == n) {
      after.append(e);
    } else if (k < before.count()) {
      after.append(before.at(k));
    } else {
      after.appendZero();
    }
  }
  after.store(m, out);
}

}  // namespace

void execCoeffAssign(Machine& m) {
  const std::uint8_t code = text::peekCode(m);
  if (!text::isVariableToken(code) || exec::classOf(code) == exec::VarClass::Short) raise(Msg::IllegalParameter);
  const exec::VarRef target = exec::variableAddress(m);
  text::expectCode(m, text::tok::kComma);
  const std::uint16_t n = readWordArgument(m, true);
  text::expectCode(m, text::tok::kEq);
  numbers::evaluate(m);
  const ConstValueRef held(m.mem.at(target.linear()));
  const bool modular = held.type() == Type::ModPolynomial || (held.isZero() && m.settings.modulus != 0);
  if (!held.isZero() && !modular && held.type() != Type::Polynomial) raise(Msg::IllegalParameter);
  // The new value is built in a slot of its own and stored by the store rule.
  const ConstValueRef e = numbers::topValue(m);
  const ValueRef result(m.data(numbers::pushSlot(m)));
  if (modular) {
    setResidue(m, result, held, n, e, exec::capacityWords(m, exec::classOf(code)));
  } else {
    setCoefficient(m, result, held, n, e);
  }
  exec::storeValue(m, target, m.calc.top);
  numbers::drop(m);
  numbers::drop(m);
}

}  // namespace kestra::functions
