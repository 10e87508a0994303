// Assignment: the store rule and the plain and compound assignment statements.
#pragma once
#include <cstdint>

#include "exec/variables.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// Checks the value at data-area offset `value` against the store rule of the target's class
/// and stores it; a refused value leaves the target unchanged. Short: a one-word integer of
/// magnitude below 32768 (Msg::MustBeInteger for a real or a string, Msg::Overflow otherwise);
/// long: at most the word setting in length (Msg::Overflow); full-length: anything.
void storeValue(Machine& m, const VarRef& target, std::uint16_t value);

/// Handler for the reference codes 0x81..0x86 at statement position: `v = e` and `v op= e`.
/// Entered with m.run.pc just after the type byte. Raises Msg::SyntaxError when no `=` follows.
/// The dispatch loop tries exec/fast_statements.h's assignFast before it.
void execAssign(Machine& m);

/// execAssign without its fast path, and without the dispatch loop's: every form through the
/// reference, the evaluator and the store rule. The fast paths must give the same bytes, position
/// and errors (checked by the tests).
void execAssignGeneral(Machine& m);

/// `mid(v, i[, n]) = s` (entered after `mid(`): overwrites the characters i..i+n-1 of the string in
/// the long or full-length variable or element v with the first characters of s; n may be `*` (to
/// the end), default 1; the length of v never changes. Raises Msg::IllegalParameter (v not such a
/// variable or not holding a string, i = 0 or a bad count, s not a string), Msg::SyntaxError.
void execMidAssign(Machine& m);

}  // namespace kestra::exec
