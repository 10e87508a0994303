// The statement dispatcher: walks the internal code statement by statement, from the direct line
// or the program text, and hands each statement token to its handler.
//
// Entry A (line start): skips a label definition, runs the trace hook, then entry B.
// Entry B (token dispatch): reads one byte, advances past it and runs the statement: the hot ones of
// loops (exec/fast_statements.h) in the loop itself, every other through the handler chosen by the
// statement tables. A handler receives `m.run.pc` just after its token and leaves it after the last
// byte it used; jump handlers set it themselves. A break request is honoured where a run can loop:
// after each table handler (line ends, jumps, block statements) and at `next`.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// Runs the direct line from its first token until it ends; returns true when the command loop
/// should print its prompt (false after `stop`, a break, ...). Raises BasicError for errors.
bool runDirectLine(Machine& m);
/// Continues execution at `pc` (entry B), e.g. at an error handler; same result as runDirectLine.
bool continueAt(Machine& m, std::uint16_t pc);
/// True when `pc` lies in the program text (program mode): from the text start to the end marker.
bool inProgramText(const Machine& m, std::uint16_t pc);
/// Number of the stored line that holds `pc` (program mode only).
std::uint16_t lineNumberAt(const Machine& m, std::uint16_t pc);

/// Runs statements from `m.run.pc` (entry B) inside an expression until the `return` of the `fn`
/// frame on top of the routine frame stack (m.run.exit is then ExitKind::Return). A `stop` or break
/// inside unwinds to the outer entry, and the run cannot be continued.
void runNested(Machine& m);

/// Entry A: continues at `code`, the first code byte of a stored line (after its indent).
void enterLine(Machine& m, std::uint16_t code);

}  // namespace kestra::exec
