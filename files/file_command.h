// How a file command ends: back at the prompt of the command loop.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// Ends the statement and the run: back to the command loop with its prompt. The result of a
/// statement step (false: the dispatch loop hands control back).
bool backToPrompt(Machine& m);

}  // namespace kestra::files
