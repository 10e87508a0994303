#include "ems/expanded_memory.h"
#include "exec/control_flow.h"

#include <algorithm>
#include <cstring>

#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "exec/eval_statement.h"
#include "exec/routine_stack.h"
#include "exec/routines.h"
#include "machine/machine_stack.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "text/label_table.h"
#include "text/program_store.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

enum class LabelUse : std::uint8_t { Target, Entry };

/// Where the reference at `pos` leads; resolves it in place. `use` Entry caches the label-table
/// entry (gosub) instead of the target, so that a redirected entry is followed at each call.
std::uint16_t followReference(Machine& m, std::uint16_t pos, std::uint16_t& end, bool& lineStart, Msg other,
                              LabelUse use) {
  const std::uint8_t t = codeByte(m, pos);
  if (t == tok::kResolvedLine || t == tok::kWordInt) {
    end = static_cast<std::uint16_t>(pos + 3);
    lineStart = true;
    if (t == tok::kResolvedLine) return codeWord(m, static_cast<std::uint16_t>(pos + 1));
    const text::FoundLine found = text::findLine(m, codeWord(m, static_cast<std::uint16_t>(pos + 1)));
    if (found.kind != text::FindKind::Exact) raise(Msg::UndefinedLine);
    const std::uint16_t code = text::codeStartOf(found.pos);
    *m.data(pos) = tok::kResolvedLine;
    m.setDataWord(static_cast<std::uint16_t>(pos + 1), code);
    m.store.resolved = true;
    return code;
  }
  if (t != tok::kLabel && t != tok::kResolvedLabel) raise(other);
  const std::uint16_t slot = static_cast<std::uint16_t>(pos + 2 + codeByte(m, pos + 1));
  end = static_cast<std::uint16_t>(slot + 2);
  lineStart = false;
  if (t == tok::kResolvedLabel) {
    const std::uint16_t cached = codeWord(m, slot);
    return use == LabelUse::Target ? cached : m.store.labels[text::labelEntryIndex(cached)].target;
  }
  const std::uint8_t index = text::labelIndex(m, pos);
  const std::uint16_t target = m.store.labels[index].target;
  *m.data(pos) = tok::kResolvedLabel;
  m.setDataWord(slot, use == LabelUse::Target ? target : text::labelEntryRef(index));
  m.store.resolved = true;
  return target;
}

bool startsRoutineHeader(std::uint8_t t) { return t == tok::kOpenParen || t == tok::kLocal || t == tok::kDim; }

void go(Machine& m, std::uint16_t target, bool lineStart) {
  if (lineStart) {
    enterLine(m, target);
  } else {
    m.run.pc = target;
  }
}

/// `eval(` code that the returning routine left for good gives its slots back; a returned value
/// moves down over them.
void releaseEvalsLeftByReturn(Machine& m, const RoutineFrame& f, bool withValue) {
  RunState& r = m.run;
  const std::uint16_t value = m.calc.top;
  const std::uint16_t at = r.pc;
  --r.routineDepth;
  r.pc = f.returnPos;
  releaseLeftEvals(m);
  r.pc = at;
  ++r.routineDepth;
  if (withValue && m.calc.top > value) {
    const std::uint16_t slot = numbers::pushSlot(m);
    std::memmove(m.data(slot), m.data(value), m.config.slotBytes());
  }
}

}  // namespace

std::uint16_t resolveTarget(Machine& m, std::uint16_t pos, std::uint16_t& end, bool& lineStart, Msg other) {
  return followReference(m, pos, end, lineStart, other, LabelUse::Target);
}

std::uint16_t resolveRoutineTarget(Machine& m, std::uint16_t pos, std::uint16_t& end, bool& lineStart, Msg other) {
  return followReference(m, pos, end, lineStart, other, LabelUse::Entry);
}

void jumpToTarget(Machine& m, Msg other) {
  std::uint16_t end = 0;
  bool lineStart = false;
  const std::uint16_t target = resolveTarget(m, m.run.pc, end, lineStart, other);
  go(m, target, lineStart);
}

bool isLineReference(std::uint8_t t) {
  return t == tok::kWordInt || t == tok::kResolvedLine || t == tok::kLabel || t == tok::kResolvedLabel;
}

void execGoto(Machine& m) { jumpToTarget(m, Msg::SyntaxError); }

void execGosub(Machine& m) {
  RunState& r = m.run;
  if (r.routineDepth >= kRoutineFrames) raise(Msg::LoopTooComplicated);
  std::uint16_t end = 0;
  bool lineStart = false;
  const std::uint16_t target =
      followReference(m, r.pc, end, lineStart, Msg::IllegalParameter, LabelUse::Entry);
  if (target == 0) raise(Msg::UndefinedLine);  // a routine parameter's entry outside a call
  // A call with arguments, or a routine with parameters or a header of locals, takes the routine
  // machinery of parameters and locals.
  if (codeByte(m, end) == tok::kOpenParen || (!lineStart && startsRoutineHeader(codeByte(m, target)))) {
    r.pc = end;
    callRoutine(m, target, lineStart, false);
    return;
  }
  RoutineFrame& f = r.routines[r.routineDepth++];
  noteStackDepth(m);
  f = RoutineFrame{};
  f.returnPos = end;
  f.routineStackMark = r.routineStackTop;
  f.resultMark = m.calc.top;
  f.arrayTop = m.vars.arrayTop;
  f.emaTop = m.ems.top;
  go(m, target, lineStart);
}

bool execReturn(Machine& m) {
  RunState& r = m.run;
  if (r.routineDepth == 0) raise(Msg::NoGosub);
  const RoutineFrame& f = r.routines[r.routineDepth - 1];
  if (r.routineStackTop != f.routineStackMark) raise(Msg::StackMismatch);
  const bool withValue = codeByte(m, r.pc) == tok::kOpenParen;
  if (withValue) {
    ++r.pc;
    numbers::evaluateToParen(m);
  }
  if (f.withParameters) restoreCall(m);
  if (r.evalDepth != 0) releaseEvalsLeftByReturn(m, f, withValue);
  if (m.calc.top != f.resultMark) raise(Msg::LackOfReturnValue);
  // Arrays made inside the routine disappear; the top never rises, nor falls into the variable area
  // (a re-allocation inside may have moved both).
  m.vars.arrayTop = std::max(m.vars.areaLimit, std::min(m.vars.arrayTop, f.arrayTop));
  ems::lowerTop(m, f.emaTop);
  r.pc = f.returnPos;
  --r.routineDepth;
  if (!f.valueCall) return true;
  r.exit = ExitKind::Return;
  return false;
}

void checkNoOpenFrames(Machine& m) {
  const RunState& r = m.run;
  if (r.routineDepth == 0 && r.loopDepth == 0) return;
  // The end of a program is reported without a line number.
  m.run.pc = m.layout.directLine;
  raise(r.routineDepth != 0 ? Msg::NoReturn : Msg::NoFor);
}

}  // namespace kestra::exec
