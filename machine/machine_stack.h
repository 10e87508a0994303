// The emulated machine stack: the top 512 bytes of the main data area, whose lowest 255 words hold
// a pattern at start-up so that `free` can report how many were never reached.
//
// The interpreter's own C++ code does not run on this stack, so the depth it would have reached is
// drawn into it from the nesting the interpreter goes through: the command loop's return address in
// the top word, 4 bytes for each routine frame (`gosub`, `call`, `fn`: the caller's continuation and
// the saved stack base) and 6 bytes for each evaluation nested inside another (parentheses,
// function arguments). Whenever that depth passes the deepest one so far, the words down to it
// lose the pattern, as the pushes there would have overwritten it. The figure is deterministic and
// falls with deep recursion; it is never restored but by a melt.
#pragma once
#include <cstdint>

#include "machine/machine.h"

namespace kestra {

constexpr std::uint16_t kStackBaseBytes = 2;
constexpr std::uint16_t kRoutineFrameStackBytes = 4;
constexpr std::uint16_t kNestedEvaluationStackBytes = 6;

/// Fills the pattern words and makes the command loop's depth the deepest so far.
void fillMachineStack(Machine& m);
/// The pattern words still untouched, counted from the lowest upwards.
std::uint16_t virginStackWords(const Machine& m);
/// Takes the pattern from the words down to `depth` bytes below the top of the main data area.
void reachStackDepth(Machine& m, std::uint32_t depth);

/// Records the depth of the nesting in progress (call where it grows).
inline void noteStackDepth(Machine& m) {
  const std::uint32_t evaluations = m.calc.nesting;
  const std::uint32_t depth = kStackBaseBytes + std::uint32_t{kRoutineFrameStackBytes} * m.run.routineDepth +
                              kNestedEvaluationStackBytes * (evaluations > 0 ? evaluations - 1 : 0);
  if (depth > m.shell.stackDepthReached) [[unlikely]] reachStackDepth(m, depth);
}

}  // namespace kestra
