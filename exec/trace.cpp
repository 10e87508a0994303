// Trace mode: `tron` and `troff`, the line numbers shown as lines start, and the step prompt.
#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "exec/run_control.h"
#include "exec/run_reset.h"
#include "machine/channels.h"
#include "machine/exit.h"
#include "platform/break_signal.h"
#include "text/cache_states.h"
#include "text/line_text.h"
#include "text/program_store.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

}  // namespace

// Turns on line-number tracing at every routine depth, then reads any number of modifiers in any
// order: a kStop token switches to step mode, and a table-C kSkip pair limits tracing to the
// current routine depth and shallower ones. The first other token ends the statement.
void execTron(Machine& m) {
  RunState& r = m.run;
  r.trace = TraceMode::LineNumbers;
  r.traceDepthLimit = kTraceAllDepths;
  for (;;) {
    const std::uint8_t t = codeByte(m, r.pc);
    if (t == tok::kStop) {
      r.trace = TraceMode::Step;
      ++r.pc;
    } else if (t == tok::kTableC && codeByte(m, r.pc + 1) == text::tokc::kSkip) {
      r.traceDepthLimit = r.routineDepth;
      r.pc = static_cast<std::uint16_t>(r.pc + 2);
    } else {
      return;
    }
  }
}

void execTroff(Machine& m) { m.run.trace = TraceMode::Off; }

// Runs as each line starts. Nothing happens in direct mode, outside the program text, or deeper
// than the depth limit. Otherwise the line's number becomes the error line and the current line,
// and its position becomes the continuation, so a step prompt can resume there.
void traceHook(Machine& m) {
  RunState& r = m.run;
  if (r.directExecution || !inProgramText(m, r.pc)) return;
  if (r.traceDepthLimit != kTraceAllDepths && r.routineDepth > r.traceDepthLimit) return;
  const std::uint16_t number = lineNumberAt(m, r.pc);
  recordContinuation(m, r.pc);
  r.errorLine = number;
  m.store.currentLine = number;
  if (r.trace == TraceMode::LineNumbers) {
    putChar(m, '$');
    putLineNumber(m, number);
    putString(m, "  ");
    return;
  }
  // Step mode lists the whole line after a '$' and then waits at the step prompt. A false answer
  // stops the run, and the thrown flag records whether the exit goes to the prompt.
  text::undoResolvedReferences(m);
  newLineIfNeeded(m);
  putChar(m, '$');
  text::printLine(m, text::lineHolding(m, r.pc));
  if (!stepPrompt(m)) throw ExecutionStopped{r.exit == ExitKind::Prompt};
}

// Returns true to go on from the continuation. It returns false, after setting a prompt exit, when
// there is no continuation or tracing is off, and it checks both again after each typed line.
bool stepPrompt(Machine& m) {
  RunState& r = m.run;
  for (;;) {
    if (r.cont.pc == 0 || r.trace == TraceMode::Off) {
      r.exit = ExitKind::Prompt;
      return false;
    }
    newLineIfNeeded(m);
    const platform::LineRead line = m.console->readLine(platform::LineReader::Statement);
    // A break pressed while waiting is cleared here, so it is not seen after the prompt.
    platform::breakRequested.store(false, std::memory_order_relaxed);
    if (line.end == platform::LineEnd::EndOfInput) exitInterpreter(0);
    if (line.end == platform::LineEnd::Cancelled) continue;
    if (line.text.empty()) {
      resumeAtContinuation(m);
      return true;
    }
    r.resumeRequested = false;
    ++r.stepPrompts;
    // The count of nested step prompts falls again even when the typed line throws.
    struct Leave {
      RunState& r;
      ~Leave() { --r.stepPrompts; }
    } leave{r};
    m.shell.processTypedLine(m, line.text);
    if (r.resumeRequested) {
      r.resumeRequested = false;
      resumeAtContinuation(m);
      return true;
    }
  }
}

}  // namespace kestra::exec
