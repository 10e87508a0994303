// The operand parser of the evaluator: one operand at m.run.pc (a literal, a string, `res`, `#i`,
// a variable, a function call or a parenthesised expression) pushed as one value. Signs in front
// of an operand are the evaluator's.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// Parses the operand at m.run.pc, pushes its value and leaves pc after it. Raises
/// Msg::SyntaxError for a token that cannot start an operand, Msg::IllegalParameter for a
/// character below 0x80 that cannot, Msg::Overflow for a too long literal, and the errors of
/// variables, functions and nested expressions.
void parseOperand(Machine& m);

/// Longest string in bytes: two per word of the word limit.
std::uint16_t maxStringBytes(const Machine& m);

}  // namespace kestra::numbers
