// The direct-mode command loop and the error report.
#pragma once
#include <optional>
#include <string>

namespace kestra {

struct Machine;

/// Reads, codes and stores or executes lines until the end of input or `system`. `firstLine`,
/// the program-start line, runs first without a prompt before it.
void commandLoop(Machine& m, std::optional<std::string> firstLine);

}  // namespace kestra
