// User routines: labelled lines called with arguments by `gosub` and `fn`, their parameters (by
// value, by address, whole arrays, routines), the header of `local` and `dim` statements, and
// the undoing of all that at `return`. Parameters and locals are ordinary variables whose old
// values wait on the routine stack (exec/routine_stack.h) until the call returns.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// Calls the routine at `target` (the position after its label definition, or with `lineStart`
/// the code of its line) with the arguments at m.run.pc (an optional parenthesised list): pushes
/// a routine frame, binds the parameters, runs the header and leaves m.run.pc at the body.
/// `valueCall` for `fn` (one value must come back). Raises "Loop too complicated/illegal" (61st
/// frame), "Illegal parameter" (argument and parameter lists differ, wrong argument form), "Type
/// mismatch", "Simple short cannot be passed by address", "Undefined array/variable", "There is
/// a variable that cannot be LOCAL", "Stack full", "Variable area full." and the errors of the
/// argument expressions.
void callRoutine(Machine& m, std::uint16_t target, bool lineStart, bool valueCall);

/// `call a%(v {, v})`: machine code cannot run here. The checks come first: "Undefined user
/// routine" unless a% is a short array holding code loaded under the current word setting,
/// "Illegal parameter" for more than 32 arguments (their addresses would overrun the block);
/// then "Cannot do".
void execCall(Machine& m);

/// `fn` target[`(`arguments`)`] as an operand (m.run.pc after the `fn` token): calls the routine
/// and runs it until its `return(e)`, whose value is left pushed. Raises "Syntax error" for a
/// target that is not a label, and as callRoutine.
void callUserFunction(Machine& m);

}  // namespace kestra::exec
