// What the dispatcher, run control and control flow share among themselves: code access, the
// line-start entry, slots and the exception that unwinds a nested run.
#pragma once
#include <cstdint>

#include "machine/machine.h"
#include "machine/messages.h"
#include "machine/run_state.h"
#include "numbers/value.h"
#include "text/code.h"

namespace kestra::exec {

/// Thrown to leave every dispatch loop of a run at once when it cannot hand control back step by
/// step (a stop inside `fn`, leaving the step prompt): caught by the outermost entry only, after the
/// message has been printed. `prompt` is the entry's result.
struct ExecutionStopped {
  bool prompt;
};

inline std::uint8_t codeByte(Machine& m, std::uint16_t pos) { return *m.data(pos); }
inline std::uint16_t codeWord(Machine& m, std::uint16_t pos) { return m.dataWord(pos); }

/// Reads the slot at `pos`.
inline std::uint16_t slotAt(Machine& m, std::uint16_t pos) { return m.dataWord(pos); }
/// Fills the slot at `pos` and records that the text holds filled slots.
inline void fillSlot(Machine& m, std::uint16_t pos, std::uint16_t value) {
  m.setDataWord(pos, value);
  m.store.slotsFilled = true;
}

/// The trace hook, run at a line start while trace mode is on.
void traceHook(Machine& m);

/// Entry A at m.run.pc: skips a label definition, then runs the trace hook when tracing.
inline void atLineStart(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  if (codeByte(m, pc) == text::tok::kLabel) pc = static_cast<std::uint16_t>(pc + codeByte(m, pc + 1) + 4);
  if (m.run.trace != TraceMode::Off) [[unlikely]] traceHook(m);
}

/// After the dispatch loop handed control back with m.run.exit: a direct line that ended while
/// tracing goes to the step prompt here. True when the run goes on at m.run.pc.
bool resumeAfterExit(Machine& m);

/// Position just after the token that starts at `pos`.
std::uint16_t skipOne(Machine& m, std::uint16_t pos);
/// At a CR at `pos`: the code of the next stored line, or 0 at the end of the code.
std::uint16_t nextLineCode(Machine& m, std::uint16_t pos);

}  // namespace kestra::exec
