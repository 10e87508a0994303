// The two build switches that tell the four programs apart, handed in by each program's main.
#pragma once
#include <cstdint>
#include <string_view>

namespace kestra {

/// Word limits of the standard and the large programs.
constexpr std::uint16_t kStandardWordLimit = 542;
constexpr std::uint16_t kLargestWordLimit = 846;

/// Word limit and kernel digit width of one program; everything else follows from these.
struct BuildConfig {
  std::uint16_t wordLimit;  // kStandardWordLimit or kLargestWordLimit
  std::uint8_t digitBits;   // 32 or 16

  constexpr bool large() const { return wordLimit > kStandardWordLimit; }
  /// A full-size number slot: the word limit plus header and one spare word.
  constexpr std::uint16_t slotWords() const { return static_cast<std::uint16_t>(wordLimit + 2); }
  constexpr std::uint16_t slotBytes() const { return static_cast<std::uint16_t>(slotWords() * 2); }
  /// The banner's version line, which `version` returns.
  constexpr std::string_view versionLine() const {
    if (digitBits == 16) {
      return large() ? "KESTRA86(4000) for IBM-PC version 8.65" : "KESTRA86 for IBM-PC version 8.65";
    }
    return large() ? "KESTRA86(32)(4000) for IBM-PC version 8.65" : "KESTRA86(32) for IBM-PC version 8.65";
  }
};

constexpr BuildConfig kStandard32{kStandardWordLimit, 32};
constexpr BuildConfig kLarge32{kLargestWordLimit, 32};
constexpr BuildConfig kStandard16{kStandardWordLimit, 16};
constexpr BuildConfig kLarge16{kLargestWordLimit, 16};

}  // namespace kestra
