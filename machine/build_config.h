// The two build switches that tell the four programs apart, handed in by each program's main.
#pragma once
#include <cstdint>

namespace kestra {

/// Word limit and kernel digit width of one program; everything else follows from these.
struct BuildConfig {
  std::uint16_t wordLimit;  // 542 (standard) or 846 (large)
  std::uint8_t digitBits;   // 32 or 16

  constexpr bool large() const { return wordLimit > 542; }
  /// A full-size number slot: the word limit plus header and one spare word.
  constexpr std::uint16_t slotWords() const { return static_cast<std::uint16_t>(wordLimit + 2); }
  constexpr std::uint16_t slotBytes() const { return static_cast<std::uint16_t>(slotWords() * 2); }
};

constexpr BuildConfig kStandard32{542, 32};
constexpr BuildConfig kLarge32{846, 32};
constexpr BuildConfig kStandard16{542, 16};
constexpr BuildConfig kLarge16{846, 16};

}  // namespace kestra
