// The state of the calculation stack and of the evaluator's operator stack; numbers/calc_stack.h
// works on it.
#pragma once
#include <array>
#include <cstdint>

namespace kestra::numbers {

/// Capacity of the operator stack in bytes; beyond it an expression is "Calculation stack full".
constexpr std::uint16_t kOperatorStackBytes = 4096;
/// Deepest nesting of evaluations (parentheses, function arguments) before "Calculation stack
/// full"; above the longest coded line, so only runaway nesting across lines reaches it.
constexpr std::uint16_t kMaxNesting = 1200;

/// The state of both stacks at one moment, to return to it later.
struct CalcMark {
  std::uint16_t top;
  std::uint16_t opDepth;
  std::uint16_t nesting;
};

/// Positions are offsets in the main data area. The slot at `bottom` holds `res` and is never
/// part of the stack; the stack is empty when `top == bottom`.
struct CalcStack {
  std::uint16_t top = 0;
  std::uint16_t bottom = 0;
  std::uint16_t floor = 0;  // lowest address a slot may start at: text end plus one slot
  std::uint16_t slotBytes = 0;
  std::uint16_t opDepth = 0;  // bytes used in `ops`
  std::uint16_t nesting = 0;  // evaluations in progress
  CalcMark lineStart{};       // the stacks when the current direct line started
  std::array<std::uint8_t, kOperatorStackBytes> ops{};
};

}  // namespace kestra::numbers
