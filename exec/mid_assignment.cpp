/*
 * Overwrites bytes of a string variable in place with those of an evaluated string, without
 * changing its length. It reads the target (a variable that is not of the short class), a 1-based
 * start, an optional count or `*`, then `)` `=` and the source expression. It raises "Illegal
 * parameter" unless both values are strings.
 */
#include "exec/assignment.h"

#include <algorithm>

#include "exec/run_control.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

}  // namespace

void execMidAssign(Machine& m) {
  const std::uint8_t code = text::peekCode(m);
  if (!text::isVariableToken(code) || classOf(code) == VarClass::Short) raise(Msg::IllegalParameter);
  const VarRef target = variableAddress(m);
  text::expectCode(m, tok::kComma);
  const std::uint16_t start = wordArgument(m);
  if (start == 0) raise(Msg::IllegalParameter);
  std::uint32_t count = 1;
  // `*` makes the count unbounded, so only the held string's length limits the range.
  if (text::takeCode(m, tok::kComma)) count = text::takeCode(m, tok::kTimes) ? 0xFFFFFFFFu : wordArgument(m);
  text::expectCode(m, tok::kCloseParen);
  text::expectCode(m, tok::kEq);
  numbers::evaluate(m);
  const numbers::ConstValueRef source = numbers::topValue(m);
  const numbers::ValueRef held(m.mem.at(target.linear()));
  if (held.type() != numbers::Type::String || source.type() != numbers::Type::String) {
    raise(Msg::IllegalParameter);
  }
  const numbers::StringParts into = numbers::stringParts(held);
  const numbers::StringParts from = numbers::stringParts(source);
  if (start <= into.count) {
    // For example, held "HELLO", start 2, count 3 and source "ab": range is min(3, 5-2+1) = 3, and
    // min(3, 2) = 2 bytes go to offset 1, giving "HabLO". A start past the length writes nothing.
    const std::size_t range = std::min<std::size_t>(count, into.count - start + 1);
    std::copy_n(from.bytes, std::min(range, from.count), held.payload() + (start - 1));
  }
  numbers::drop(m);
}

}  // namespace kestra::exec
