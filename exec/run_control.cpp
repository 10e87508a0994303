#include "exec/run_control.h"

#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "exec/eval_statement.h"
#include "exec/linking.h"
#include "exec/run_reset.h"
#include "exec/variables.h"
#include "machine/channels.h"
#include "machine/exit.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "platform/break_signal.h"
#include "platform/clock.h"
#include "text/cache_states.h"
#include "text/label_table.h"
#include "text/line_text.h"
#include "text/program_store.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

/// Each `run` typed at a step prompt starts a run inside it; at this depth of step prompts `run`
/// is refused there.
constexpr std::uint8_t kMaxStepPrompts = 8;
/// Bounds of `pause`: tenths of a second, and the timer ticks they take.
constexpr std::uint16_t kMaxPauseTenths = 100;
constexpr std::uint16_t kDefaultPauseTenths = 10;
/// The segment from which the emulated memory is read-only.
constexpr std::uint32_t kRomStart = 0xF0000;

/// Writes one byte of the emulated memory at defseg:offset; the ROM ignores writes.
void pokeByte(Machine& m, std::uint16_t offset, std::uint8_t value) {
  const std::uint32_t addr = RealMemory::linear(m.run.defseg, offset) & (RealMemory::kSize - 1);
  if (addr >= kRomStart) return;
  m.mem.setByte(addr, value);
}

/// Ends the dispatch loops of the run: returns false to a loop at the outermost level, else
/// unwinds the nested ones (and the run cannot be continued).
bool leaveRun(Machine& m, ExitKind exit) {
  m.run.exit = exit;
  if (m.run.nesting == 0) return false;
  discardContinuation(m);
  resetRunStateKeepHandler(m);
  throw ExecutionStopped{exit == ExitKind::Prompt};
}

/// Goes on with the stopped or traced run at the recorded continuation.
void resumeAtContinuation(Machine& m) {
  RunState& r = m.run;
  linkProgram(m);
  m.outputMask = r.cont.outputMask;
  r.pc = r.cont.pc;
  r.directExecution = false;
  discardContinuation(m);
}

}  // namespace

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

bool execNothing(Machine&) { return true; }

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
  text::undoResolvedReferences(m);
  newLineIfNeeded(m);
  putChar(m, '$');
  text::printLine(m, text::lineHolding(m, r.pc));
  if (!stepPrompt(m)) throw ExecutionStopped{r.exit == ExitKind::Prompt};
}

bool stepPrompt(Machine& m) {
  RunState& r = m.run;
  for (;;) {
    if (r.cont.pc == 0 || r.trace == TraceMode::Off) {
      r.exit = ExitKind::Prompt;
      return false;
    }
    newLineIfNeeded(m);
    const platform::LineRead line = m.console->readLine(platform::LineReader::Statement);
    platform::breakRequested.store(false, std::memory_order_relaxed);
    if (line.end == platform::LineEnd::EndOfInput) exitInterpreter(0);
    if (line.end == platform::LineEnd::Cancelled) continue;
    if (line.text.empty()) {
      resumeAtContinuation(m);
      return true;
    }
    r.resumeRequested = false;
    ++r.stepPrompts;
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

void execPause(Machine& m) {
  std::uint16_t tenths = kDefaultPauseTenths;
  if (!atStatementEnd(m)) {
    tenths = wordArgument(m);
    if (tenths > kMaxPauseTenths) raise(Msg::IllegalParameter);
  }
  if (tenths == 0) return;
  // Tick by tick, so that a break cuts the wait short; it is honoured at the next statement.
  const std::uint32_t ticks = tenths * 100u / 55u + 1u;
  for (std::uint32_t i = 0; i < ticks && !platform::breakRequested.load(std::memory_order_relaxed); ++i) {
    platform::waitTicks(1);
  }
}

void execBeep(Machine& m) {
  if (atStatementEnd(m)) return;
  wordArgument(m);  // the speaker cannot hold a tone here; the argument is still checked
}

void execDefseg(Machine& m) {
  if (codeByte(m, m.run.pc) != tok::kEq) raise(Msg::SyntaxError);
  ++m.run.pc;
  m.run.defseg = wordArgument(m);
}

void execPoke(Machine& m) {
  const std::uint16_t offset = wordArgument(m);
  text::expectCode(m, tok::kComma);
  const std::uint16_t value = wordArgument(m);
  if (value > 0xFF) raise(Msg::IllegalParameter);
  pokeByte(m, offset, static_cast<std::uint8_t>(value));
}

void execPokew(Machine& m) {
  const std::uint16_t offset = wordArgument(m);
  text::expectCode(m, tok::kComma);
  const std::uint16_t value = wordArgument(m);
  pokeByte(m, offset, static_cast<std::uint8_t>(value));
  pokeByte(m, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

void execPokes(Machine& m) {
  const std::uint16_t offset = wordArgument(m);
  text::expectCode(m, tok::kComma);
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::String) raise(Msg::SyntaxError);
  const numbers::StringParts s = numbers::stringParts(v);
  for (std::size_t i = 0; i < s.count; ++i) pokeByte(m, static_cast<std::uint16_t>(offset + i), s.bytes[i]);
  numbers::drop(m);
}

void execOut(Machine& m) {
  wordArgument(m);
  text::expectCode(m, tok::kComma, Msg::IllegalParameter);
  wordArgument(m);  // there are no ports to reach
}

}  // namespace kestra::exec
