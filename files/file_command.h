// What the file commands share: reading their statement and ending at the prompt.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// True when the statement ends at m.run.pc (CR or `:`).
bool atStatementEnd(Machine& m);
/// Skips the token `token` at m.run.pc, raising "Syntax error" when another one stands there.
void expectToken(Machine& m, std::uint8_t token);
/// Ends the statement and the run: back to the command loop with its prompt. The result of a
/// statement step (false: the dispatch loop hands control back).
bool backToPrompt(Machine& m);

}  // namespace kestra::files
