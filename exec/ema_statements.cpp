/*
 * Runs the statements that work on elements of expanded-memory arrays. `useema`, `emaword` and the
 * two dimensioning statements first make expexpanded memory ready, or print why it cannot be and
 * end at the prompt. A target's indices are read from the code and turned into an element pointer.
 * Changes to a value go through the calculation stack: the element is pushed and changed there,
 * then storeIntoEma stores the top and drops it. Clearing and swapping work on the element bytes
 * directly.
 */
#include "exec/ema_statements.h"

#include <algorithm>

#include "ems/ema_reference.h"
#include "ems/expanded_memory.h"
#include "exec/routine_stack.h"
#include "exec/run_control.h"
#include "exec/variables.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operators.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

/// Prepares expanded memory; when it cannot be, prints why and ends at the prompt.
void prepareOrEnd(Machine& m) {
  const ems::Readiness r = ems::prepare(m);
  if (r == ems::Readiness::Ready) return;
  newLineIfNeeded(m);
  putString(m, ems::readinessMessage(r));
  newLine(m);
  endAtPrompt(m);
}

std::uint8_t* elementOf(Machine& m, const ems::EmaIndices& at) { return ems::element(m, at.k, at.i, at.j); }

/// `emaword` argument: the words an element is to hold, and whether the capacity is shown.
struct ElementWords {
  std::uint16_t words;
  bool show;
};

// With no argument the current capacity is kept and not shown. `*` takes the word setting.
// Otherwise the argument must be an integer of at most one word, no larger than the word limit. A
// negative value sets its magnitude without showing it: -5 sets 5 words silently, while 5 sets 5
// words and prints the size.
ElementWords readElementWords(Machine& m) {
  if (atStatementEnd(m)) return {m.ems.capacity, false};
  if (text::takeCode(m, tok::kTimes)) {
    return {m.settings.wordSetting, false};
  }
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::Integer || v.length() > 1) raise(Msg::IllegalParameter);
  const std::uint16_t magnitude = v.length() == 0 ? 0 : v.word(0);
  const bool negative = v.negative();
  numbers::drop(m);
  if (magnitude > m.config.wordLimit) raise(Msg::IllegalParameter);
  return {magnitude, !negative};
}

}  // namespace

ems::EmaIndices readEmaTarget(Machine& m) {
  if (!ems::atEmaToken(m)) raise(Msg::SyntaxError);
  // Passes the two bytes of the EMA token so that the indices are read from just after it.
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  return ems::readIndices(m);
}

void storeIntoEma(Machine& m, const ems::EmaIndices& at) {
  ems::storeElement(m, elementOf(m, at), m.calc.top);
  numbers::drop(m);
}

void execUseema(Machine& m) { prepareOrEnd(m); }

void execEmaword(Machine& m) {
  prepareOrEnd(m);
  const ElementWords n = readElementWords(m);
  ems::setElementWords(m, n.words);
  if (!n.show) return;
  newLineIfNeeded(m);
  putString(m, "EMA element size is ");
  putDecimal(m, m.ems.capacity);
  newLine(m);
}

void dimensionEma(Machine& m) {
  prepareOrEnd(m);
  const ems::EmaIndices bounds = readEmaTarget(m);
  ems::defineArray(m, bounds.k, bounds.i, bounds.j);
}

void dimensionLocalEma(Machine& m) {
  prepareOrEnd(m);
  const ems::EmaIndices bounds = readEmaTarget(m);
  // The saved descriptor of array k is then emptied, so defineArray builds the local array from
  // nothing.
  saveEmaDescriptor(m, bounds.k);
  ems::setDescriptor(m, bounds.k, ems::Descriptor{});
  ems::defineArray(m, bounds.k, bounds.i, bounds.j);
}

void execEmaAssign(Machine& m) {
  const ems::EmaIndices at = ems::readIndices(m);
  elementOf(m, at);  // an undefined array or a bad index is reported before the expression runs
  const std::uint8_t op = text::nextCode(m);
  if (op == tok::kEq) {
    numbers::evaluate(m);
  } else {
    if (!numbers::isOperatorToken(op)) raise(Msg::SyntaxError);
    text::expectCode(m, tok::kEq);
    // The element is pushed before the expression is evaluated, so both values are on the stack
    // when applyBinary combines them with `op`.
    ems::pushElement(m, elementOf(m, at));
    numbers::evaluate(m);
    numbers::applyBinary(m, op);
  }
  storeIntoEma(m, at);
}

void stepEmaElement(Machine& m, bool up) {
  const ems::EmaIndices at = readEmaTarget(m);
  const std::uint8_t* element = elementOf(m, at);
  // Only integer elements can be stepped; the check is made on the stored value before it is
  // pushed.
  if (numbers::ConstValueRef(element).type() != numbers::Type::Integer) raise(Msg::IllegalParameter);
  ems::pushElement(m, element);
  numbers::pushWord(m, 1);
  numbers::applyBinary(m, up ? tok::kPlus : tok::kMinus);
  storeIntoEma(m, at);
}

void clearEmaElement(Machine& m) { numbers::storeWord(elementOf(m, readEmaTarget(m)), numbers::kZeroHeader); }

void negateEmaElement(Machine& m) {
  const ems::EmaIndices at = readEmaTarget(m);
  ems::pushElement(m, elementOf(m, at));
  numbers::negateTop(m);
  storeIntoEma(m, at);
}

void swapEmaElements(Machine& m) {
  const ems::EmaIndices a = readEmaTarget(m);
  text::expectCode(m, tok::kComma);
  // The second target must also be an EMA element. A variable there raises "Type mismatch" and
  // anything else "Illegal parameter".
  if (!ems::atEmaToken(m)) raise(text::isVariableToken(text::peekCode(m)) ? Msg::TypeMismatch : Msg::IllegalParameter);
  const ems::EmaIndices b = readEmaTarget(m);
  std::uint8_t* pa = elementOf(m, a);
  std::uint8_t* pb = elementOf(m, b);
  // Swaps as many bytes as the larger value takes, so each value moves whole. When both targets
  // name the same element, nothing is swapped.
  const std::size_t bytes =
      std::max(numbers::ConstValueRef(pa).sizeBytes(), numbers::ConstValueRef(pb).sizeBytes());
  if (pa != pb) std::swap_ranges(pa, pa + bytes, pb);
}

}  // namespace kestra::exec
