// The listed text of one stored line, as `list`, `edit` and the trace show it.
#pragma once
#include <cstdint>
#include <string>

namespace kestra {
struct Machine;
}

namespace kestra::text {

/// The listed text of the stored line whose link field is at `pos` (names from the variable table
/// while the program is linked). References must be unresolved.
std::string listedText(Machine& m, std::uint16_t pos);

/// Lists the stored line whose link field is at `pos` and prints it with CR LF on the current
/// output channels. References must be unresolved.
void printLine(Machine& m, std::uint16_t pos);

}  // namespace kestra::text
