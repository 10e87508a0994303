// The resets of the run state, and recording or forgetting where a stopped program goes on.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::exec {
/// The reset of the run state: continuation, calculation stack, control stacks, routine stack,
/// data pointer, error handler and print defaults. Variables, files and the program stay.
void resetRunState(Machine& m);
/// The same, but the error handler is kept (the reset of a full error).
void resetRunStateKeepHandler(Machine& m);
/// Records the continuation at `pc` with the current output mask and calculation-stack top.
void recordContinuation(Machine& m, std::uint16_t pc);
/// Forgets any continuation.
void discardContinuation(Machine& m);
}  // namespace kestra::exec
