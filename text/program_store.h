// The program store: stored lines in the text area, the label table and the cache states.
#pragma once
#include <cstdint>

namespace kestra::text {

struct ProgramStore {
  std::uint16_t textEnd = 0;  // position just past the end marker
};

}  // namespace kestra::text

namespace kestra {
struct Machine;
}

namespace kestra::text {
/// Makes the program empty: empty text, empty label table, no cached positions.
void resetProgramStore(Machine& m);
/// Free bytes of the text area, as `free` reports them.
std::uint16_t freeTextBytes(Machine& m);
}  // namespace kestra::text
