#include "exec/run_control.h"

#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "exec/eval_statement.h"
#include "exec/linking.h"
#include "exec/run_reset.h"
#include "exec/variables.h"
#include "machine/channels.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "platform/break_signal.h"
#include "text/cache_states.h"
#include "text/label_table.h"
#include "text/program_store.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

/// Each `run` typed at a step prompt starts a run inside it; at this depth of step prompts `run`
/// is refused there.
constexpr std::uint8_t kMaxStepPrompts = 8;

/// Ends the dispatch loops of the run: returns false to a loop at the outermost level, else
/// unwinds the nested ones (and the run cannot be continued).
bool leaveRun(Machine& m, ExitKind exit) {
  m.run.exit = exit;
  if (m.run.nesting == 0) return false;
  discardContinuation(m);
  resetRunStateKeepHandler(m);
  throw ExecutionStopped{exit == ExitKind::Prompt};
}

}  // namespace

void resumeAtContinuation(Machine& m) {
  RunState& r = m.run;
  linkProgram(m);
  m.outputMask = r.cont.outputMask;
  r.pc = r.cont.pc;
  r.directExecution = false;
  discardContinuation(m);
}

std::uint16_t wordArgument(Machine& m) {
  const numbers::StatementNumber n = numbers::evaluateStatementNumber(m);
  if (!n.ok) raise(Msg::IllegalParameter);
  return n.value;
}

bool stopAt(Machine& m, std::uint16_t pc) {
  platform::breakRequested.store(false, std::memory_order_relaxed);
  m.console->flushKeys();
  m.run.pc = pc;
  releaseLeftEvals(m);
  recordContinuation(m, pc);
  m.outputMask = kChannelScreen;
  newLineIfNeeded(m);
  putString(m, "Break");
  if (const std::uint16_t at = statementPosition(m, pc); inProgramText(m, at)) {
    const std::uint16_t line = lineNumberAt(m, at);
    putString(m, " in ");
    putDecimal(m, line);
    m.run.errorLine = line;
    m.store.currentLine = line;
  }
  newLineIfNeeded(m);
  return leaveRun(m, ExitKind::NoPrompt);
}

void endAtPrompt(Machine& m) {
  m.run.exit = ExitKind::Prompt;
  if (m.run.nesting != 0 || inProgramText(m, m.run.pc)) {
    discardContinuation(m);
    resetRunStateKeepHandler(m);
  }
  throw ExecutionStopped{true};
}

bool execStop(Machine& m) { return stopAt(m, m.run.pc); }

bool execCont(Machine& m) {
  RunState& r = m.run;
  r.directExecution = false;
  const Continuation c = r.cont;
  // A stop inside `eval(` code goes on there when that `eval(` belongs to the program.
  if (c.pc == 0 || !inProgramText(m, statementPosition(m, c.pc)) || m.calc.top != c.calcTop || r.nesting != 0) {
    raise(Msg::CannotDo);
  }
  if (r.stepPrompts != 0) {
    // Typed at the step prompt: that prompt resumes the traced run when this line is done.
    r.resumeRequested = true;
    r.exit = ExitKind::NoPrompt;
    return false;
  }
  resumeAtContinuation(m);
  return true;
}

bool execEnd(Machine& m) {
  endPrinterLine(m);
  checkNoOpenFrames(m);
  m.files.closeDataFiles();
  discardContinuation(m);
  releaseLeftEvals(m);
  return leaveRun(m, ExitKind::Prompt);
}

bool execEndOfLine(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  if (codeWord(m, pc) != 0) [[likely]] {
    pc = static_cast<std::uint16_t>(pc + text::kCodeOffset);
    atLineStart(m);
    return true;
  }
  if (inProgramText(m, pc)) return execEnd(m);
  m.run.exit = ExitKind::Prompt;
  releaseLeftEvals(m);
  return false;
}

bool execData(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  while (codeByte(m, pc) != text::kCR) pc = skipOne(m, pc);
  ++pc;
  return execEndOfLine(m);
}

bool execRem(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  const std::uint16_t slot = pc;
  const std::uint16_t cached = slotAt(m, slot);
  if (cached != 0) {
    pc = cached;
    return true;
  }
  // Pass this line and every following line that is a remark too (after an optional label).
  std::uint16_t cr = skipOne(m, static_cast<std::uint16_t>(slot - 1));
  if (inProgramText(m, cr)) {
    for (;;) {
      std::uint16_t next = nextLineCode(m, cr);
      if (next == 0) break;
      if (codeByte(m, next) == tok::kLabel) next = static_cast<std::uint16_t>(next + codeByte(m, next + 1) + 4);
      if (codeByte(m, next) != tok::kRem) break;
      cr = skipOne(m, next);  // a filled slot there already leads to the end of the block
    }
    fillSlot(m, slot, cr);
  }
  pc = cr;
  return true;
}

bool execRun(Machine& m) {
  RunState& r = m.run;
  const bool fromDirect = r.directExecution;
  r.directExecution = false;
  if (!atStatementEnd(m)) raise(Msg::SyntaxError);  // a file name is taken by files::execRunFile
  if (!fromDirect || r.nesting != 0 || r.stepPrompts >= kMaxStepPrompts) raise(Msg::CannotDo);
  return startProgram(m);
}

bool startProgram(Machine& m) {
  if (m.dataWord(m.layout.textStart) == 0) {
    m.run.exit = ExitKind::Prompt;
    return false;
  }
  text::invalidateLabelTable(m);
  text::buildLabelTable(m);
  text::clearSlots(m);
  text::undoResolvedReferences(m);
  resetRunState(m);
  text::unlinkVariables(m);
  resetVariables(m);
  linkProgram(m);
  enterLine(m, text::codeStartOf(m.layout.textStart));
  return true;
}

bool execNothing(Machine&) { return true; }

}  // namespace kestra::exec
