// `if`, `then`, `else`, `elseif`, `endif`. A false test continues at the else target of the logical
// line (the line and the following lines that begin with `:`); a branch that ran continues after
// its `endif` or at the end of the logical line. Both targets are kept in the slots.
#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operators.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

/// At a CR at `pos`: the code of the next line when it continues the logical line, else 0.
std::uint16_t continuation(Machine& m, std::uint16_t pos) {
  const std::uint16_t next = nextLineCode(m, pos);
  return next != 0 && codeByte(m, next) == tok::kColon ? next : 0;
}

/// Passes over the whole `if` whose token is at `pos`: to after its `endif`, to the end of the
/// logical line (its CR), or to a second `else` (the position of that `else`).
std::uint16_t passNestedIf(Machine& m, std::uint16_t pos) {
  bool elseSeen = false;
  pos = skipOne(m, pos);
  for (;;) {
    switch (codeByte(m, pos)) {
      case text::kCR: {
        const std::uint16_t next = continuation(m, pos);
        if (next == 0) return pos;
        pos = next;
        continue;
      }
      case tok::kIf:
        pos = passNestedIf(m, pos);
        continue;
      case tok::kElse:
        if (elseSeen) return pos;
        elseSeen = true;
        break;
      case tok::kEndif:
        return static_cast<std::uint16_t>(pos + 1);
      default:
        break;
    }
    pos = skipOne(m, pos);
  }
}

/// Scans the rest of an `if` chain from `pos`, passing nested `if` blocks and continuing over
/// lines, to just after its `endif`, to the end of the logical line, or, when `stopAtElse`, to
/// just after the next `else` or `elseif` (and its slot).
std::uint16_t scanIfChain(Machine& m, std::uint16_t pos, bool stopAtElse) {
  for (;;) {
    const std::uint8_t b = codeByte(m, pos);
    if (b == text::kCR) {
      const std::uint16_t next = continuation(m, pos);
      if (next == 0) return pos;
      pos = next;
    } else if (b == tok::kIf) {
      pos = passNestedIf(m, pos);
    } else if (b == tok::kEndif) {
      return static_cast<std::uint16_t>(pos + 1);
    } else if (stopAtElse && (b == tok::kElse || b == tok::kElseif)) {
      return static_cast<std::uint16_t>(pos + 3);
    } else {
      pos = skipOne(m, pos);
    }
  }
}

/// Where a false test continues: after this `if`'s `else` or `elseif`, after its `endif`, or at the
/// end of the logical line. The scan starts after the condition.
std::uint16_t elseTarget(Machine& m, std::uint16_t pos) { return scanIfChain(m, pos, true); }

/// Where a branch that ran continues: after the matching `endif` or at the end of the logical line;
/// the other branches of the chain are passed over.
std::uint16_t branchEnd(Machine& m, std::uint16_t pos) { return scanIfChain(m, pos, false); }

/// Continues at `target`; after an `else` a line number or label there is jumped to.
void continueAtTarget(Machine& m, std::uint16_t target) {
  m.run.pc = target;
  if (isLineReference(codeByte(m, target))) jumpToTarget(m, Msg::SyntaxError);
}

}  // namespace

void execIf(Machine& m) {
  RunState& r = m.run;
  const std::uint16_t slot = r.pc;
  r.pc = static_cast<std::uint16_t>(slot + 2);
  const bool reversed = codeByte(m, r.pc) == tok::kNot;
  if (reversed) ++r.pc;
  numbers::evaluate(m);
  const bool value = numbers::isTrue(numbers::topValue(m));
  numbers::drop(m);
  if (value != reversed) return;
  std::uint16_t target = slotAt(m, slot);
  if (target == 0) {
    target = elseTarget(m, r.pc);
    fillSlot(m, slot, target);
  }
  continueAtTarget(m, target);
}

void execThen(Machine& m) {
  if (isLineReference(codeByte(m, m.run.pc))) jumpToTarget(m, Msg::SyntaxError);
}

void execElse(Machine& m) {
  const std::uint16_t slot = m.run.pc;
  std::uint16_t target = slotAt(m, slot);
  if (target == 0) {
    target = branchEnd(m, static_cast<std::uint16_t>(slot + 2));
    fillSlot(m, slot, target);
  }
  m.run.pc = target;
}

}  // namespace kestra::exec
