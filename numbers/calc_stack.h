// The calculation stack: full-size slots growing down from the `res` slot towards the program text,
// and the evaluator's byte stack of pending operators.
#pragma once
#include <cstdint>

#include "machine/calc_stack_state.h"
#include "machine/messages.h"
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// The hot stack steps on the stack state alone, inline for the evaluator and the operators; the
/// Machine forms below are the same operations.
inline std::uint16_t pushSlot(CalcStack& c) {
  // Signed arithmetic: a top near the floor must not wrap below offset 0.
  const int next = int{c.top} - int{c.slotBytes};
  if (next < int{c.floor}) raise(Msg::CalcStackFull);
  c.top = static_cast<std::uint16_t>(next);
  return c.top;
}
inline std::uint16_t popForBinary(CalcStack& c) {
  const std::uint16_t right = c.top;
  if (int{right} + 2 * int{c.slotBytes} > int{c.bottom}) raise(Msg::SystemError);
  c.top = static_cast<std::uint16_t>(right + c.slotBytes);
  return right;
}
inline void drop(CalcStack& c) {
  if (c.top >= c.bottom) raise(Msg::SystemError);
  c.top = static_cast<std::uint16_t>(c.top + c.slotBytes);
}

/// True when the evaluation of `operands` plain operands joined by operators fits the stacks: one
/// more nesting level, its sentinel and the operators on the operator stack, a slot per operand.
/// Where this is false the evaluator raises Msg::CalcStackFull; a fast path that does the
/// evaluation's work without the evaluator takes only what fits.
inline bool expressionFits(const CalcStack& c, unsigned operands) {
  return c.nesting + 1u <= kMaxNesting && c.opDepth + operands <= kOperatorStackBytes &&
         int{c.top} - int(operands) * int{c.slotBytes} >= int{c.floor};
}

/// Empties the calculation stack and the operator stack and recomputes the floor from the text
/// end. `res` is left as it is.
void resetCalcStack(Machine& m);

/// The current state of the stacks (at the start of a direct line, say).
CalcMark markCalcStack(const Machine& m);
/// Drops everything pushed since `mark`: after an error that keeps the run state (a mistyped
/// direct command while a program is stopped), so the values and operators of the failed
/// expression do not stay behind and the recorded depth for `cont` still matches.
void restoreCalcStack(Machine& m, const CalcMark& mark);

/// Lowers the top by one slot and returns the new top slot's offset (contents undefined).
/// Raises Msg::CalcStackFull when the slot would lie below the floor.
std::uint16_t pushSlot(Machine& m);
/// Pop for a binary operator: returns the offset of the right operand (the old top, still
/// readable until the next push); the left operand's slot becomes the top. Raises
/// Msg::SystemError when the stack holds fewer than two values.
std::uint16_t popForBinary(Machine& m);
/// Raises the top by one slot. Raises Msg::SystemError on an empty stack.
void drop(Machine& m);
/// Raises Msg::CalcStackFull unless `k` free slots fit between the top and the floor.
void checkScratch(Machine& m, unsigned k);
/// Offset of the `i`-th free slot below the top (i >= 1), for scratch use after checkScratch.
std::uint16_t scratchSlot(const Machine& m, unsigned i);
/// Number of values on the stack.
unsigned depth(const Machine& m);

/// The top value, the value `i` slots above the top, and `res` (the bottom slot).
ValueRef topValue(Machine& m);
ValueRef valueAt(Machine& m, std::uint16_t offset);
ValueRef resValue(Machine& m);

/// Pushes a copy of `v` (Msg::CalcStackFull as pushSlot).
void pushValue(Machine& m, ConstValueRef v);
/// Pushes a one-word-or-shorter integer given by sign and magnitude (0..65535).
void pushWord(Machine& m, std::uint16_t magnitude, bool negative = false);

}  // namespace kestra::numbers
