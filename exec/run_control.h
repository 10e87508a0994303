// Statements that start, stop, continue and end a run, the trace, and the small statements that
// the dispatcher owns: `nop`, `rem`, `data`. Handlers follow the dispatcher's contract
// (exec/dispatcher.h); those that can end the dispatch loop are steps (exec/statement_table.h).
#pragma once
#include <cstdint>

#include "machine/messages.h"
#include "text/code_cursor.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

using text::atStatementEnd;
/// Evaluates a small argument: an integer 0..65535, else Msg::IllegalParameter.
std::uint16_t wordArgument(Machine& m);

/// `run` without a file: resets and links the program and runs it from its first line.
/// Raises "Cannot do" inside a program.
bool execRun(Machine& m);
/// Starts the program from its first line: rebuilds the label table, clears slots and cached
/// references, resets the run state and the variables, links. An empty program returns to the
/// prompt. The caller has closed the files.
bool startProgram(Machine& m);
/// `stop`: records the continuation after the token and prints "Break" (" in " N in a program).
bool execStop(Machine& m);
/// `cont`: resumes a stopped program. Raises "Cannot do" without a continuation.
bool execCont(Machine& m);
/// `end`, also reached by running off the last line. Raises "No return" / "No for(next)" for open
/// frames.
bool execEnd(Machine& m);
/// CR: the end of a line; goes on with the next line or ends the direct line or the program.
bool execEndOfLine(Machine& m);
/// `data`: skips the rest of the line, then ends it.
bool execData(Machine& m);
/// `rem`: passes the whole block of remark lines that starts here in one step.
bool execRem(Machine& m);

/// `tron` [`stop`] [`skip`] and `troff`.
void execTron(Machine& m);
void execTroff(Machine& m);
/// `nop`, `endif`, `**`, `:`: nothing (a step that always goes on).
bool execNothing(Machine& m);

/// Stops the run as `stop` and a break do, with the continuation at `pc`: prints "Break" and, in a
/// program, " in " N. Returns false for the dispatch loop (ExitKind::NoPrompt).
bool stopAt(Machine& m, std::uint16_t pc);
/// Ends the statement and the run without an error report, back at the command loop with its
/// prompt, after a notice the statement printed. A program cannot be continued after it; a direct
/// line leaves a stopped program's continuation as it was.
[[noreturn]] void endAtPrompt(Machine& m);
/// Goes on with the stopped or traced run at the recorded continuation.
void resumeAtContinuation(Machine& m);
/// The step prompt: shown before a traced line in step mode and after a direct line while tracing.
/// Returns true when the traced run goes on at `m.run.pc`, false when control goes back to the
/// command loop (with the prompt printed when `m.run.exit` says so).
bool stepPrompt(Machine& m);

}  // namespace kestra::exec
