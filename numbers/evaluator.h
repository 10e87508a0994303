// The expression evaluator: an operator-precedence loop over the internal code with a byte stack
// of pending operators. Every entry point reads code at m.run.pc and advances it past what it
// consumes; the result is left pushed on the calculation stack.
#pragma once
#include <cstdint>
#include <optional>

#include "text/code.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// Tokens the evaluator takes as binary operators after an operand: `or`, `and` and the range of
/// table B operators (0xD0..0xEF). The constant tokens from 0xF0 may not follow an operand at all.
constexpr std::uint8_t kFirstOperatorToken = 0xD0;
constexpr std::uint8_t kLastOperatorToken = text::tok::kCaret;
constexpr std::uint8_t kFirstConstantToken = text::tok::kZero;
constexpr bool isOperatorToken(std::uint8_t t) {
  return t == text::tok::kOr || t == text::tok::kAnd || (t >= kFirstOperatorToken && t <= kLastOperatorToken);
}

/// Evaluates the expression at m.run.pc up to the first token that is neither an operator nor
/// part of an operand; that token is not consumed. Pushes one value. Raises Msg::SyntaxError,
/// Msg::IllegalParameter, Msg::Overflow, Msg::DivisionByZero, Msg::MustBeIntegerForBackslash,
/// Msg::CalcStackFull and whatever an operand (variable, function) raises.
void evaluate(Machine& m);

/// As evaluate, but the expression must end with `)`, which is consumed; any other terminator
/// is Msg::SyntaxError. Used after a function keyword that includes its `(`.
void evaluateToParen(Machine& m);

/// Evaluates `expr , expr )`: two values pushed (first below second). A missing `,` or `)` is
/// Msg::SyntaxError.
void evaluateTwoArguments(Machine& m);

/// evaluateToParen, leaving the value pushed for the caller to drop; the 16-bit value when it is
/// zero or a positive one-word integer, nothing otherwise (the caller raises its own error).
std::optional<std::uint16_t> evaluateWordToParen(Machine& m);

/// As evaluateWordToParen, but accepts a one-word integer of either sign: the magnitude, with
/// bit 15 set for a negative value; nothing when the magnitude itself has bit 15 set.
std::optional<std::uint16_t> evaluateSignedWordToParen(Machine& m);

/// A statement number (line number or count) read by evaluateStatementNumber.
struct StatementNumber {
  std::uint16_t value;  // the value, or the magnitude of a negative one-word integer
  bool ok;              // false for a negative one-word integer and for anything else
};
/// Evaluates an expression and drops it: ok with the 16-bit value for zero or a positive
/// one-word integer; a negative one-word integer gives its magnitude with ok false; anything
/// else gives value 0 with ok false.
StatementNumber evaluateStatementNumber(Machine& m);

/// Evaluates an expression and drops it; the 16-bit value when it is zero or a positive one-word
/// integer, nothing otherwise.
std::optional<std::uint16_t> evaluateWord(Machine& m);

/// The 16-bit value of the top value when it is zero or a positive one-word integer.
std::optional<std::uint16_t> topAsWord(Machine& m);

}  // namespace kestra::numbers
