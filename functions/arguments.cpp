/*
 * Built-in function arguments are evaluated onto the calculation stack in order, so the first ends
 * up deepest, and the comma or `)` after each is consumed. The helpers below then read, check or
 * drop them in place.
 */
#include "functions/arguments.h"

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "text/code_cursor.h"

namespace kestra::functions {

void readArgument(Machine& m) {
  numbers::evaluate(m);
  text::expectCode(m, text::tok::kComma);
}

void readLastArgument(Machine& m) { numbers::evaluateToParen(m); }

bool readListArgument(Machine& m) {
  numbers::evaluate(m);
  if (text::takeCode(m, text::tok::kComma)) return true;
  text::expectCode(m, text::tok::kCloseParen);
  return false;
}

std::uint16_t takeWord(Machine& m) {
  // The value is read before it is dropped, so a rejected argument is still on the stack when the
  // error is raised.
  const auto w = numbers::topAsWord(m);
  if (!w) raise(Msg::IllegalParameter);
  numbers::drop(m);
  return *w;
}

std::uint16_t readWordArgument(Machine& m, bool last) {
  if (last) {
    readLastArgument(m);
  } else {
    readArgument(m);
  }
  return takeWord(m);
}

void requireInteger(numbers::ConstValueRef v) {
  if (v.type() != numbers::Type::Integer) raise(Msg::IllegalParameter);
}

numbers::ValueRef argumentAt(Machine& m, unsigned count, unsigned index) {
  // For example, with count 3, index 0 is at top + 2 slots (the deepest) and index 2 is at top
  // itself.
  const auto offset = static_cast<std::uint16_t>(m.calc.top + (count - 1 - index) * m.calc.slotBytes);
  return numbers::valueAt(m, offset);
}

void keepFirstArgument(Machine& m, unsigned count) {
  // Starting at 1 drops count - 1 values, so a count of 0 or 1 drops nothing.
  for (unsigned i = 1; i < count; ++i) numbers::drop(m);
}

void replaceArgumentsByWord(Machine& m, unsigned count, std::uint16_t value) {
  for (unsigned i = 0; i < count; ++i) numbers::drop(m);
  numbers::pushWord(m, value);
}

}  // namespace kestra::functions
