// Pacing of listings (`list`, `xref`, `vxref` and the like): the listing delay between lines and
// the pause check (Ctrl-S pauses until a key, Ctrl-C ends the listing), and the break request.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::text {

enum class Pace : std::uint8_t {
  Go,     // list the next line
  Abort,  // Ctrl-C: end the listing, the prompt follows at once
  Break,  // a break request: end the listing, the dispatcher then honours the break
};

/// Waits the listing delay (screen only; none in line mode), then runs the pause check.
Pace paceListing(Machine& m);

}  // namespace kestra::text
