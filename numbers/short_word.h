// The sign-magnitude word: bit 15 the sign, below it a magnitude of at most 32767. Short variables
// and elements are stored in it, and the evaluator hands signed one-word arguments over in it.
#pragma once
#include <cstdint>

namespace kestra::numbers {

constexpr std::uint16_t kShortSign = 0x8000;
constexpr std::uint16_t kShortMax = 0x7FFF;  // the largest magnitude

constexpr std::uint16_t shortMagnitude(std::uint16_t w) { return w & kShortMax; }
constexpr bool shortNegative(std::uint16_t w) { return (w & kShortSign) != 0; }

/// The word of a magnitude (at most kShortMax) and a sign.
constexpr std::uint16_t makeShortWord(std::uint16_t magnitude, bool negative) {
  return static_cast<std::uint16_t>(magnitude | (negative ? kShortSign : 0));
}

/// The signed value of a word.
constexpr std::int32_t shortValue(std::uint16_t w) {
  const std::int32_t magnitude = shortMagnitude(w);
  return shortNegative(w) ? -magnitude : magnitude;
}

/// The word of a value whose magnitude is at most kShortMax; zero has no sign.
constexpr std::uint16_t shortWordOf(std::int32_t value) {
  return makeShortWord(static_cast<std::uint16_t>(value < 0 ? -value : value), value < 0);
}

/// The word of the opposite value; zero stays zero.
constexpr std::uint16_t negatedShort(std::uint16_t w) { return w == 0 ? 0 : static_cast<std::uint16_t>(w ^ kShortSign); }

}  // namespace kestra::numbers
