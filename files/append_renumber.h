// Renumbering the lines that `append` placed after a program whose last line number is not below
// their first: the appended lines get new numbers from a start in steps of 10, and their line
// references follow their own lines (the old program's lines keep their numbers and references).
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// Renumbers the lines from the one whose link field is at `from` to the end, starting at
/// `first`. False, with nothing changed, when the numbers would pass 65535 or an appended line
/// refers to a line number the appended lines do not have.
bool renumberAppended(Machine& m, std::uint16_t from, std::uint32_t first);

}  // namespace kestra::files
