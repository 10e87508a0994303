#include "exec/assignment.h"

#include <algorithm>

#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
constexpr std::uint8_t kCloseParen = ')';

bool takeByte(Machine& m, std::uint8_t b) {
  if (*m.data(m.run.pc) != b) return false;
  ++m.run.pc;
  return true;
}

/// A count or position: an integer 0..65535, else "Illegal parameter".
std::uint16_t wordArgument(Machine& m) {
  const numbers::StatementNumber n = numbers::evaluateStatementNumber(m);
  if (!n.ok) raise(Msg::IllegalParameter);
  return n.value;
}

}  // namespace

void execMidAssign(Machine& m) {
  const std::uint8_t code = *m.data(m.run.pc);
  if (!isReferenceCode(code) || classOf(code) == VarClass::Short) raise(Msg::IllegalParameter);
  const VarRef target = variableAddress(m);
  if (!takeByte(m, tok::kComma)) raise(Msg::SyntaxError);
  const std::uint16_t start = wordArgument(m);
  if (start == 0) raise(Msg::IllegalParameter);
  std::uint32_t count = 1;
  if (takeByte(m, tok::kComma)) count = takeByte(m, tok::kTimes) ? 0xFFFFFFFFu : wordArgument(m);
  if (!takeByte(m, kCloseParen) || !takeByte(m, tok::kEq)) raise(Msg::SyntaxError);
  numbers::evaluate(m);
  const numbers::ConstValueRef source = numbers::topValue(m);
  const numbers::ValueRef held(m.mem.at(target.linear()));
  if (held.type() != numbers::Type::String || source.type() != numbers::Type::String) {
    raise(Msg::IllegalParameter);
  }
  const numbers::StringParts into = numbers::stringParts(held);
  const numbers::StringParts from = numbers::stringParts(source);
  if (start <= into.count) {
    const std::size_t range = std::min<std::size_t>(count, into.count - start + 1);
    std::copy_n(from.bytes, std::min(range, from.count), held.payload() + (start - 1));
  }
  numbers::drop(m);
}

}  // namespace kestra::exec
