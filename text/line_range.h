// The line range of `list`, `delete`, `edit`, `xref`, `vlist`, `vchg` and `auto`: [from][-[to]],
// each bound a line-number literal or a label (optionally after `fn`).
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::text {

struct LineRange {
  std::uint16_t from = 0;
  std::uint16_t to = 65535;
  /// False when nothing was given (the next token is CR or `:`) or the `-` had no upper bound;
  /// `from` and `to` hold what was read, with the defaults for the rest.
  bool closed = false;
};

/// Reads a line range at m.run.pc and leaves m.run.pc after it. A single bound is both bounds.
/// Raises "Syntax error" for a literal above 65535 or any other token where a bound is expected,
/// "Undefined line number/label" for a label that starts no line.
LineRange parseLineRange(Machine& m);

}  // namespace kestra::text
