// and{...} and or{...}: lists of conditions evaluated until one decides.
#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "functions/machine_functions.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operators.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

namespace tok = text::tok;
constexpr std::uint8_t kCloseBrace = '}';
constexpr std::uint16_t kSlotBytes = 2;

/// At a line end inside the braces: the list goes on after the `:` that must begin the next
/// program line. Anything else (the end of the program or of code outside it) is a syntax error.
std::uint16_t continueOnNextLine(Machine& m, std::uint16_t pos) {
  if (!exec::inProgramText(m, pos)) raise(Msg::SyntaxError);
  const std::uint16_t next = exec::nextLineCode(m, pos);
  if (next == 0 || exec::codeByte(m, next) != tok::kColon) raise(Msg::SyntaxError);
  return static_cast<std::uint16_t>(next + 1);
}

std::uint16_t skipLineEnds(Machine& m, std::uint16_t pos) {
  while (exec::codeByte(m, pos) == text::kCR) pos = continueOnNextLine(m, pos);
  return pos;
}

bool opensList(Machine& m, std::uint16_t pos) {
  if (exec::codeByte(m, pos) != tok::kTableC) return false;
  const std::uint8_t t = exec::codeByte(m, static_cast<std::uint16_t>(pos + 1));
  return t == text::tokc::kAndBlock || t == text::tokc::kOrBlock;
}

/// The position of the brace that closes the list starting at `pos`, nested lists skipped.
std::uint16_t findClosingBrace(Machine& m, std::uint16_t pos) {
  unsigned depth = 0;
  for (;;) {
    pos = skipLineEnds(m, pos);
    const std::uint8_t b = exec::codeByte(m, pos);
    if (b == kCloseBrace) {
      if (depth == 0) return pos;
      --depth;
    } else if (opensList(m, pos)) {
      ++depth;
    }
    pos = exec::skipOne(m, pos);
  }
}

/// Evaluates the list at pc (on the slot after the keyword) until an expression whose truth is
/// `decisive`; pushes 1 when `decisive` was found and `decisive` is true, and so on as and/or say.
void runList(Machine& m, bool decisive) {
  const std::uint16_t slot = m.run.pc;
  const std::uint16_t first = static_cast<std::uint16_t>(slot + kSlotBytes);
  m.run.pc = first;
  for (;;) {
    m.run.pc = skipLineEnds(m, m.run.pc);
    numbers::evaluate(m);
    const bool truth = numbers::isTrue(numbers::topValue(m));
    numbers::drop(m);
    m.run.pc = skipLineEnds(m, m.run.pc);
    if (truth == decisive) {
      std::uint16_t brace = exec::slotAt(m, slot);
      if (brace == 0) {
        brace = findClosingBrace(m, first);
        exec::fillSlot(m, slot, brace);
      }
      m.run.pc = static_cast<std::uint16_t>(brace + 1);
      numbers::pushWord(m, decisive ? 1 : 0);
      return;
    }
    const std::uint8_t b = text::nextCode(m);
    if (b == kCloseBrace) {
      numbers::pushWord(m, decisive ? 0 : 1);
      return;
    }
    if (b != tok::kComma) raise(Msg::SyntaxError);
  }
}

}  // namespace

void execAndList(Machine& m) { runList(m, false); }
void execOrList(Machine& m) { runList(m, true); }

}  // namespace kestra::functions
