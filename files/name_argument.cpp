/*
 * Evaluates one expression, pops its value on every path that returns, and builds the DOS name
 * from the bytes of a string value.
 */
#include "files/name_argument.h"

#include <string_view>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"

namespace kestra::files {

DosName evaluateDosName(Machine& m, ZeroName zero) {
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  // Zero is tested before the type, so a zero under MeansNone yields the empty name rather than
  // "Illegal parameter".
  if (v.isZero() && zero == ZeroName::MeansNone) {
    numbers::drop(m);
    return takeDosName({});
  }
  if (v.type() != numbers::Type::String) raise(Msg::IllegalParameter);
  const numbers::StringParts s = numbers::stringParts(v);
  DosName name = takeDosName(std::string_view(reinterpret_cast<const char*>(s.bytes), s.count));
  numbers::drop(m);
  return name;
}

}  // namespace kestra::files
