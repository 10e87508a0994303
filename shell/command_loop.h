// The direct-mode command loop and the single error report.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "machine/messages.h"

namespace kestra {

struct Machine;

/// Reads, codes and stores or executes lines until the end of input or `system`. `firstLine`,
/// the program-start line, runs first without a prompt before it.
void commandLoop(Machine& m, std::optional<std::string> firstLine);

/// Handles one line as typed at the prompt: codes it, then stores it (a numbered line) or runs it
/// as a direct line, reporting any error. Returns true when the prompt should follow.
bool processTypedLine(Machine& m, std::string_view line);

/// The error report for `error`: resets what its class requires, then either prints the message
/// (false: back to the command loop without a prompt) or continues the program at its `on error
/// goto` handler, with the same result as a run.
bool reportError(Machine& m, const BasicError& error);

}  // namespace kestra
