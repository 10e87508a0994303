#include "exec/assignment.h"

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/integer_ops.h"
#include "numbers/operators.h"
#include "numbers/short_word.h"
#include "numbers/value.h"
#include "text/code.h"

namespace kestra::exec {
namespace {

using numbers::Type;
namespace tok = text::tok;

/// The sign-magnitude word for a short target; refuses what a short variable cannot hold.
std::uint16_t shortWord(numbers::ConstValueRef v) {
  const std::uint16_t header = v.header();
  if (header == numbers::kZeroHeader) return 0;
  const Type type = numbers::typeOf(header);
  if (type == Type::Real || type == Type::String) raise(Msg::MustBeInteger);
  if (numbers::lengthOf(header) > 1) raise(Msg::Overflow);
  if (type != Type::Integer) raise(Msg::MustBeInteger);
  const std::uint16_t magnitude = v.word(0);
  if (magnitude > numbers::kShortMax) raise(Msg::Overflow);
  return numbers::makeShortWord(magnitude, numbers::isNegative(header));
}

using numbers::isOperatorToken;

}  // namespace

void storeValue(Machine& m, const VarRef& target, std::uint16_t value) {
  const numbers::ConstValueRef v(m.data(value));
  switch (classOf(target.code)) {
    case VarClass::Short:
      m.mem.setWord(target.linear(), shortWord(v));
      return;
    case VarClass::Long:
      if (v.length() > m.settings.wordSetting) raise(Msg::Overflow);
      break;
    case VarClass::Full:
      break;
  }
  copyValueBytes(m.mem.at(target.linear()), v.bytes(), v.sizeBytes());
}

void execAssign(Machine& m) {
  // Entered just after the type byte. `v = e` to a long or full-length variable, the hot case of
  // loops, is evaluated straight into the target's block without building a reference; every other
  // form takes the general path.
  const std::uint8_t* data = m.data(0);  // the main data area is one contiguous segment
  const auto pos = static_cast<std::uint16_t>(m.run.pc - 1);
  const std::uint8_t code = data[pos];
  const auto after = static_cast<std::uint16_t>(pos + 2 + data[pos + 1]);
  if ((code == tok::kLongVar || code == tok::kFullVar) && data[after] == tok::kEq) [[likely]] {
    const std::uint16_t seg = numbers::loadWord(data + numbers::loadWord(data + pos + 2));
    m.run.pc = static_cast<std::uint16_t>(after + 1);
    numbers::evaluate(m);
    const std::uint8_t* src = data + m.calc.top;
    const std::uint16_t header = numbers::loadWord(src);
    if (code == tok::kLongVar && numbers::lengthOf(header) > m.settings.wordSetting) raise(Msg::Overflow);
    copyValueInParagraphs(m.mem.at(RealMemory::linear(seg, 0)), src, 2u * numbers::sizeInWords(header));
    numbers::drop(m);
    return;
  }
  execAssignGeneral(m);
}

void execAssignGeneral(Machine& m) {
  m.run.pc = static_cast<std::uint16_t>(m.run.pc - 1);
  const VarRef target = variableAddress(m);
  const std::uint8_t op = *m.data(m.run.pc);
  ++m.run.pc;
  if (op == tok::kEq) {
    numbers::evaluate(m);
  } else {
    if (!isOperatorToken(op) || *m.data(m.run.pc) != tok::kEq) raise(Msg::SyntaxError);
    ++m.run.pc;
    pushVariableValue(m, target);
    numbers::evaluate(m);
    numbers::applyBinary(m, op);
  }
  storeValue(m, target, m.calc.top);
  numbers::drop(m);
}

}  // namespace kestra::exec
