// input$( and inkey: keys read from the keyboard without echo.
#include "functions/arguments.h"
#include "functions/machine_functions.h"
#include "functions/string_values.h"
#include "machine/exit.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operand.h"
#include "numbers/short_word.h"
#include "platform/console.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

/// The key count of input$(: a one-word integer of either sign, taken by its magnitude.
std::uint16_t keyCount(Machine& m) {
  if (text::atStatementEnd(m)) return 1;
  const auto n = numbers::evaluateSignedWordToParen(m);
  numbers::drop(m);
  const std::uint16_t count = n ? numbers::shortMagnitude(*n) : 0;
  if (count == 0 || count > numbers::maxStringBytes(m)) raise(Msg::IllegalParameter);
  return count;
}

}  // namespace

void execInputChars(Machine& m) {
  const std::uint16_t count = keyCount(m);
  m.console->flush();
  const numbers::ValueRef v(m.data(numbers::pushSlot(m)));
  for (std::uint16_t i = 0; i < count; ++i) {
    const int key = m.console->readKey(true);
    if (key == platform::kEndOfInput) exitInterpreter(0);
    v.payload()[i] = static_cast<std::uint8_t>(key);
  }
  storeString(v, v.payload(), count);
}

void execInkey(Machine& m) {
  const int key = m.console->readKey(false);
  const auto byte = static_cast<std::uint8_t>(key);
  pushString(m, &byte, key >= 0 ? 1 : 0);
}

}  // namespace kestra::functions
