// The operators of expressions as operations on the two top calculation-stack values, dispatched
// through tables indexed by the operand type codes. Each binary operation pops the right operand
// and leaves its result in the left operand's slot, which becomes the top.
#pragma once
#include <array>
#include <cstdint>

#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// Outcome of comparing left with right: bits tested against the comparison masks (token - 0xD0).
constexpr unsigned kOutcomeEqual = 1;
constexpr unsigned kOutcomeGreater = 2;
constexpr unsigned kOutcomeLess = 4;
constexpr unsigned kOutcomeUnequal = kOutcomeGreater | kOutcomeLess;

/// A binary operation for one pair of operand types: `left` is the result slot (the top after the
/// pop), `right` the popped operand, readable but not to be written.
using BinaryHandler = void (*)(Machine& m, ValueRef left, ConstValueRef right);
/// A comparison for one pair of operand types: returns the outcome bits.
using CompareHandler = unsigned (*)(Machine& m, ConstValueRef left, ConstValueRef right);
/// A unary operation in place on the top value.
using UnaryHandler = void (*)(Machine& m, ValueRef value);

/// One operator applied to the left operand (result slot, the top) and the popped right operand.
using ApplyHandler = void (*)(Machine& m, ValueRef left, ValueRef right);
/// The operator for each token (Msg::SyntaxError for tokens that are no operator); applyBinary
/// pops and calls it, the evaluator's loop calls it directly.
extern const std::array<ApplyHandler, 256> kApplyTable;

/// Applies the binary operator `token` (`or`, `and`, comparisons, + - * / @ \ // ^) to the two
/// top values. Raises Msg::SyntaxError for a token in 0xD0..0xEF that is no operator,
/// Msg::IllegalParameter for an unsupported pair of types, and the errors of the operation.
void applyBinary(Machine& m, std::uint8_t token);

/// Unary minus on the top value. Raises Msg::IllegalParameter for strings and packed values.
void negateTop(Machine& m);

/// Each operator on the two top values (pop for a binary operator, then the operation), for
/// built-in functions that need one directly.
void addTop(Machine& m);
void subtractTop(Machine& m);
void multiplyTop(Machine& m);
void divideTop(Machine& m);        // `/`
void quotientTop(Machine& m);      // `\`, remainder to `res`
void remainderTop(Machine& m);     // `@`
void ratioTop(Machine& m);         // `//`
void powerTop(Machine& m);         // `^`

/// Outcome bits of comparing two values with the equality rules (`=`, `<>`) or the ordering
/// rules (`<`, `>`, `<=`, `>=`). Raise Msg::IllegalParameter for pairs the rules exclude.
unsigned compareEquality(Machine& m, ConstValueRef left, ConstValueRef right);
unsigned compareOrdering(Machine& m, ConstValueRef left, ConstValueRef right);

/// True for every value but the numeric zero (header word 0); the empty string is true.
inline bool isTrue(ConstValueRef v) { return v.header() != kZeroHeader; }

}  // namespace kestra::numbers
