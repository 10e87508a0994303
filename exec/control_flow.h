// Statements that move the execution position: jumps, routines without parameters, the loops and
// `if`. Structured statements cache their partner's position in the slot after their token.
#pragma once
#include <cstdint>

#include "machine/messages.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `goto` line | label.
void execGoto(Machine& m);
/// `gosub` line | label [`(`arguments`)`]: pushes a routine frame ("Loop too complicated/illegal"
/// beyond 60); with arguments or parameters a call of exec/routines.h.
void execGosub(Machine& m);
/// `return` [`(`e`)`]: "No gosub" without a frame, "Stack mismatch", "Lack of return value" when
/// a value is missing (`fn`) or surplus (`gosub`). Ends the nested execution of a `fn` routine.
bool execReturn(Machine& m);
/// `for` v `=` a `to` b [`step` s]; `next` [v]; `cancel for` {`, for`}.
bool execFor(Machine& m);
bool execNext(Machine& m);  // always goes on; a step to spare the wrapper in the hottest loop
void execCancel(Machine& m);
/// `while` [`not`] c / `wend`; `repeat` / `until` [`not`] c; `loop` / `endloop`; `jump` / `**`.
void execWhile(Machine& m);
void execWend(Machine& m);
void execRepeat(Machine& m);
void execUntil(Machine& m);
void execLoop(Machine& m);
void execEndloop(Machine& m);
void execJump(Machine& m);
/// `if` [`not`] c (also the condition half of `elseif`), `then`, `else` / `elseif` reached at the
/// end of a branch that ran.
void execIf(Machine& m);
void execThen(Machine& m);
void execElse(Machine& m);

/// Follows a line reference at `m.run.pc` (0xF1 line number, 0xF4 resolved line, 0xF5/0xF6 label),
/// resolving it in place. Raises "Undefined line number/label"; `other` for any other token.
void jumpToTarget(Machine& m, Msg other);
/// Position where a jump target at `pos` leads, resolving it in place; `end` receives the position
/// after the reference, `lineStart` whether the target is a line (entered at entry A) rather than
/// the position after a label. Raises as jumpToTarget.
std::uint16_t resolveTarget(Machine& m, std::uint16_t pos, std::uint16_t& end, bool& lineStart, Msg other);
/// As resolveTarget, for `gosub` and `fn`: a label reference caches its label-table entry, through
/// which the target is read at each call (a routine parameter may point it elsewhere).
std::uint16_t resolveRoutineTarget(Machine& m, std::uint16_t pos, std::uint16_t& end, bool& lineStart, Msg other);
/// True for the tokens that start a line reference (line number, label, and their resolved forms).
bool isLineReference(std::uint8_t t);

/// The test of `end`: raises "No return" for a routine frame, "No for(next)" for a loop frame.
void checkNoOpenFrames(Machine& m);

}  // namespace kestra::exec
