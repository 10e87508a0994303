// The calculation stack: full-size slots growing down from the `res` slot towards the program text.
#pragma once
#include <cstdint>

namespace kestra::numbers {

/// Positions are offsets in the main data area. The slot at `bottom` holds `res` and is never
/// part of the stack; the stack is empty when `top == bottom`.
struct CalcStack {
  std::uint16_t top = 0;
  std::uint16_t bottom = 0;
  std::uint16_t floor = 0;  // lowest address a slot may start at: text end plus one slot
};

}  // namespace kestra::numbers
