#include "exec/dispatcher.h"

#include "exec/dispatch_internal.h"
#include "exec/eval_statement.h"
#include "exec/fast_statements.h"
#include "exec/run_control.h"
#include "exec/statement_table.h"
#include "machine/machine.h"
#include "machine/run_state.h"
#include "platform/break_signal.h"
#include "text/code.h"

namespace kestra::exec {
namespace {

/// Dispatch loops inside expressions (`fn`, `eval(`) beyond this depth are refused; the routine
/// frames and calculation-stack slots that such nesting takes run out well before.
constexpr std::uint8_t kMaxNesting = 200;

/// Counts a dispatch loop running inside an expression for as long as it runs.
class NestingGuard {
 public:
  explicit NestingGuard(Machine& m) : m_(m) { ++m_.run.nesting; }
  ~NestingGuard() { --m_.run.nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  Machine& m_;
};

/// Polls the break request where a run can loop: after every table handler (line ends, jumps,
/// block statements) and at `next`. False when the loop must hand control back.
bool goOnUnlessBreak(Machine& m, std::uint16_t pc) {
  if (!platform::breakRequested.load(std::memory_order_relaxed)) [[likely]] return true;
  return stopAt(m, pc);
}

/// The hot loop: entry B until a step hands control back. The statements of loops run here with
/// the position in a local, written back to the machine only before a table handler, which reads
/// it from there and leaves it there. `pollFirst` false dispatches the first token without looking
/// at the break request.
void dispatchLoop(Machine& m, bool pollFirst) {
  const auto& table = kStatements.main;
  FastView view = fastView(m);
  std::uint16_t pc = m.run.pc;
  if (pollFirst && !goOnUnlessBreak(m, pc)) return;
  for (;;) {
    const std::uint8_t t = view.data[pc++];
    // A statement separator has nothing to run: go straight on to the statement after it.
    if (t == text::tok::kColon) continue;
    if (t == text::tok::kLongVar || t == text::tok::kFullVar) {
      if (const std::uint16_t end = assignFast(m, view, pc); end != kDeclined) {
        pc = end;
        continue;
      }
    } else if (t == text::tok::kNext) {
      if (const std::uint16_t end = nextFast(m, view, pc); end != kDeclined) {
        pc = end;
        if (!goOnUnlessBreak(m, pc)) return;
        continue;
      }
    }
    m.run.pc = pc;
    if (!table[t](m)) return;
    pc = m.run.pc;
    view.roomSeen = false;
    if (!goOnUnlessBreak(m, pc)) return;
  }
}

/// Runs from m.run.pc at entry B until control goes back to the command loop.
bool drive(Machine& m, bool pollFirst) {
  try {
    for (;;) {
      dispatchLoop(m, pollFirst);
      pollFirst = true;
      if (!resumeAfterExit(m)) return m.run.exit == ExitKind::Prompt;
    }
  } catch (const ExecutionStopped& stopped) {
    return stopped.prompt;
  }
}

}  // namespace

bool resumeAfterExit(Machine& m) {
  RunState& r = m.run;
  if (r.exit != ExitKind::Prompt) return false;
  // A direct line that ends while tracing hands over to the step prompt, unless it was typed at one
  // (that step prompt takes over when the line is done).
  if (r.trace == TraceMode::Off || inProgramText(m, r.pc)) return false;
  if (r.stepPrompts != 0) {
    r.exit = ExitKind::NoPrompt;
    return false;
  }
  return stepPrompt(m);
}

bool runDirectLine(Machine& m) {
  releaseLeftEvals(m);
  m.run.directExecution = true;
  m.run.pc = static_cast<std::uint16_t>(m.layout.directLine + 2);
  return drive(m, false);
}

bool continueAt(Machine& m, std::uint16_t pc) {
  m.run.pc = pc;
  return drive(m, true);
}

void runNested(Machine& m) {
  if (m.run.nesting >= kMaxNesting) raise(Msg::CalcStackFull);
  NestingGuard guard(m);
  dispatchLoop(m, true);
  if (m.run.exit == ExitKind::Return) return;
  // Only a finished direct line can get here (a `fn` routine left by a jump into it): nothing to
  // go back to inside the expression.
  raise(Msg::NoReturn);
}

bool inProgramText(const Machine& m, std::uint16_t pc) {
  // Below the text lies the direct line; above its end, the calculation-stack slots that hold the
  // code run by `eval(`.
  return pc >= m.layout.textStart && pc < m.store.textEnd;
}

std::uint16_t lineNumberAt(const Machine& m, std::uint16_t pc) {
  std::uint16_t line = m.layout.textStart;
  for (;;) {
    const std::uint16_t next = m.dataWord(line);
    if (next == 0 || next <= line) return 0;
    if (pc < next) return m.dataWord(static_cast<std::uint16_t>(line + text::kLineNumberOffset));
    line = next;
  }
}

void enterLine(Machine& m, std::uint16_t code) {
  m.run.pc = code;
  atLineStart(m);
}

}  // namespace kestra::exec
