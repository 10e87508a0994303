#include "functions/arguments.h"

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "text/code.h"

namespace kestra::functions {
namespace {

constexpr std::uint8_t kCloseParen = ')';

std::uint8_t atPc(Machine& m) { return *m.data(m.run.pc); }

}  // namespace

void expectComma(Machine& m) {
  if (atPc(m) != text::tok::kComma) raise(Msg::SyntaxError);
  ++m.run.pc;
}

void expectCloseParen(Machine& m) {
  if (atPc(m) != kCloseParen) raise(Msg::SyntaxError);
  ++m.run.pc;
}

void readArgument(Machine& m) {
  numbers::evaluate(m);
  expectComma(m);
}

void readLastArgument(Machine& m) { numbers::evaluateToParen(m); }

bool readListArgument(Machine& m) {
  numbers::evaluate(m);
  const std::uint8_t t = atPc(m);
  if (t != text::tok::kComma && t != kCloseParen) raise(Msg::SyntaxError);
  ++m.run.pc;
  return t == text::tok::kComma;
}

std::uint16_t readWordArgument(Machine& m, bool last) {
  if (last) {
    readLastArgument(m);
  } else {
    readArgument(m);
  }
  const auto w = numbers::topAsWord(m);
  if (!w) raise(Msg::IllegalParameter);
  numbers::drop(m);
  return *w;
}

void requireInteger(numbers::ConstValueRef v) {
  if (v.type() != numbers::Type::Integer) raise(Msg::IllegalParameter);
}

numbers::ValueRef argumentAt(Machine& m, unsigned count, unsigned index) {
  const auto offset = static_cast<std::uint16_t>(m.calc.top + (count - 1 - index) * m.calc.slotBytes);
  return numbers::valueAt(m, offset);
}

void keepFirstArgument(Machine& m, unsigned count) {
  for (unsigned i = 1; i < count; ++i) numbers::drop(m);
}

void replaceArgumentsByWord(Machine& m, unsigned count, std::uint16_t value) {
  for (unsigned i = 0; i < count; ++i) numbers::drop(m);
  numbers::pushWord(m, value);
}

}  // namespace kestra::functions
