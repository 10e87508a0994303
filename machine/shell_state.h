// State of the command loop itself.
#pragma once
#include <cstdint>
#include <string_view>

namespace kestra {

struct Machine;

/// The command loop's handling of one typed line (true: the prompt should follow).
using TypedLineHandler = bool (*)(Machine&, std::string_view);

struct ShellState {
  // Set by the start-up code; the step prompt of a traced run hands its typed lines to it.
  TypedLineHandler processTypedLine = nullptr;
  bool codingLine = false;  // an error now arose while a typed line was being coded
  bool autoMode = false;
  bool insertMode = false;
  std::uint16_t stackDepthReached = 0;  // deepest machine-stack depth in bytes (machine/machine_stack.h)
};

}  // namespace kestra
