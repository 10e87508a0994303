// `while`/`wend`, `repeat`/`until`, `loop`/`endloop` and `jump`/`**`. Partners are found by a
// forward scan on first execution and kept in the slots after the tokens.
#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operators.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

/// Scans forward from `pos` across lines for the partner token `close` of `open` at nesting depth 0;
/// returns its position, or 0 at the end of the code.
std::uint16_t findPartner(Machine& m, std::uint16_t pos, std::uint8_t open, std::uint8_t close) {
  unsigned depth = 0;
  for (;;) {
    const std::uint8_t t = codeByte(m, pos);
    if (t == text::kCR) {
      pos = nextLineCode(m, pos);
      if (pos == 0) return 0;
      continue;
    }
    if (t == close) {
      if (depth == 0) return pos;
      --depth;
    } else if (t == open) {
      ++depth;
    }
    pos = skipOne(m, pos);
  }
}

/// Evaluates `[not] c` at m.run.pc: true when c is not 0, reversed by `not`.
bool condition(Machine& m) {
  const bool reversed = text::takeCode(m, tok::kNot);
  numbers::evaluate(m);
  const bool value = numbers::isTrue(numbers::topValue(m));
  numbers::drop(m);
  return value != reversed;
}

/// `repeat` and `loop`: matches the partner once, storing the body position in its slot.
void openBody(Machine& m, std::uint8_t open, std::uint8_t close, Msg unmatched) {
  constexpr std::uint16_t kMatched = 0xFFFF;
  const std::uint16_t slot = m.run.pc;
  const std::uint16_t body = static_cast<std::uint16_t>(slot + 2);
  if (slotAt(m, slot) == 0) {
    const std::uint16_t partner = findPartner(m, body, open, close);
    if (partner == 0) raise(unmatched);
    fillSlot(m, static_cast<std::uint16_t>(partner + 1), body);
    fillSlot(m, slot, kMatched);
  }
  m.run.pc = body;
}

/// Goes back to the body start held in the slot at m.run.pc.
void backToBody(Machine& m, std::uint16_t slot, Msg unmatched) {
  const std::uint16_t body = slotAt(m, slot);
  if (body == 0) raise(unmatched);
  m.run.pc = body;
}

}  // namespace

void execWhile(Machine& m) {
  const std::uint16_t slot = m.run.pc;
  std::uint16_t after = slotAt(m, slot);
  if (after == 0) {
    const std::uint16_t wend = findPartner(m, static_cast<std::uint16_t>(slot + 2), tok::kWhile, tok::kWend);
    if (wend == 0) raise(Msg::NoWhile);
    after = static_cast<std::uint16_t>(wend + 3);
    fillSlot(m, slot, after);
    fillSlot(m, static_cast<std::uint16_t>(wend + 1), static_cast<std::uint16_t>(slot - 1));
  }
  m.run.pc = static_cast<std::uint16_t>(slot + 2);
  if (!condition(m)) m.run.pc = after;
}

void execWend(Machine& m) {
  const std::uint16_t loopStart = slotAt(m, m.run.pc);
  if (loopStart == 0) raise(Msg::NoWhile);
  m.run.pc = loopStart;
}

void execRepeat(Machine& m) { openBody(m, tok::kRepeat, tok::kUntil, Msg::NoRepeat); }

void execUntil(Machine& m) {
  const std::uint16_t slot = m.run.pc;
  m.run.pc = static_cast<std::uint16_t>(slot + 2);
  if (!condition(m)) backToBody(m, slot, Msg::NoRepeat);
}

void execLoop(Machine& m) { openBody(m, tok::kLoop, tok::kEndloop, Msg::NoCorrespondingLoop); }

void execEndloop(Machine& m) { backToBody(m, m.run.pc, Msg::NoCorrespondingLoop); }

void execJump(Machine& m) {
  const std::uint16_t slot = m.run.pc;
  std::uint16_t target = slotAt(m, slot);
  if (target == 0) {
    std::uint16_t pos = static_cast<std::uint16_t>(slot + 2);
    for (;;) {
      const std::uint8_t t = codeByte(m, pos);
      if (t == tok::kPower2) break;
      if (t == text::kCR) {
        pos = nextLineCode(m, pos);
        if (pos == 0) raise(Msg::NoCorrespondingMark);
        continue;
      }
      pos = skipOne(m, pos);
    }
    target = static_cast<std::uint16_t>(pos + 1);
    fillSlot(m, slot, target);
  }
  m.run.pc = target;
}

}  // namespace kestra::exec
