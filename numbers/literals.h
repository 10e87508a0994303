// Numeric literals read from code: integer constants, hexadecimal constants, fraction literals
// (built with the `point` in force) and the imaginary suffix.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// Reads a multi-word constant at m.run.pc (its count word, then the words) and pushes it as a
/// normalized integer; pc moves past it. Raises Msg::Overflow beyond the word limit.
void pushCodedInteger(Machine& m);

/// After an integer constant has been pushed (a non-negative integer on top): a following `.`
/// and fraction constant make it a real, and a following `#i` makes it imaginary. pc moves past
/// what is used. Raises Msg::Overflow when the parts cannot be shifted by `point` words.
void finishNumberLiteral(Machine& m);

/// Pushes the imaginary unit `#i`.
void pushImaginaryUnit(Machine& m);

}  // namespace kestra::numbers
