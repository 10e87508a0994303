// The run state: execution position, continuation, control stacks, error handler, trace.
#pragma once
#include <cstdint>

namespace kestra::exec {

struct RunState {
  std::uint16_t pc = 0;  // execution position: offset of the next code byte in the main data area
  std::uint16_t errorHandler = 0;  // 0: none
  std::uint16_t errorLine = 0;     // current error line
};

}  // namespace kestra::exec

namespace kestra {
struct Machine;
}

namespace kestra::exec {
/// The reset of the run state: continuation, calculation stack, control stacks, routine stack,
/// data pointer, error handler and print defaults.
void resetRunState(Machine& m);
}  // namespace kestra::exec
