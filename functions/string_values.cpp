/*
 * Shared string argument and result helpers: reading a string argument, writing bytes into a value
 * slot, and pushing a new string result.
 */
#include "functions/string_values.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operand.h"

namespace kestra::functions {

numbers::StringParts stringOf(numbers::ConstValueRef v) {
  if (v.type() != numbers::Type::String) raise(Msg::IllegalParameter);
  return numbers::stringParts(v);
}

void storeString(numbers::ValueRef v, const std::uint8_t* bytes, std::size_t count) {
  // Skipped for an empty string, so `bytes` need not point anywhere then.
  if (count > 0) std::memmove(v.payload(), bytes, count);
  v.setHeader(numbers::stringHeader(count));
  if (count & 1) v.payload()[count] = 0;
}

void pushString(Machine& m, const std::uint8_t* bytes, std::size_t count) {
  // The length is checked before a slot is taken, so an overlong string raises Msg::Overflow
  // without pushing anything.
  if (count > numbers::maxStringBytes(m)) raise(Msg::Overflow);
  storeString(numbers::ValueRef(m.data(numbers::pushSlot(m))), bytes, count);
}

}  // namespace kestra::functions
