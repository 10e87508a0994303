// Program-wide settings that shape values and their display: point, display decimals, word,
// modulus, school mode, and the characters around printed numbers.
#pragma once
#include <cstdint>

#include "machine/build_config.h"

namespace kestra::numbers {

/// Default fraction words of reals.
constexpr std::uint16_t kDefaultPoint = 4;

/// Display decimals for `point` p: floor(8 * p * log10(4) scaled by 65536 / 65536).
constexpr std::uint16_t displayDecimalsFor(std::uint16_t point) {
  constexpr std::uint32_t kLog10Of4Scaled = 0x9A20;
  return static_cast<std::uint16_t>((8u * point * kLog10Of4Scaled) >> 16);
}

/// The seed of the random generator after every reset of the variables.
constexpr std::uint32_t kInitialRandomSeed = 4660;

struct NumberSettings {
  std::uint16_t point = kDefaultPoint;                         // fraction words of reals
  std::uint16_t displayDecimals = displayDecimalsFor(kDefaultPoint);  // fraction digits printed
  std::uint16_t wordSetting = kStandardWordLimit;  // words for long variables
  std::uint16_t modulus = 0;           // 0: none, else a prime below 65536
  bool school = false;
  std::uint32_t randomSeed = kInitialRandomSeed;  // rnd, irnd, randomize
  std::uint8_t positiveSign = ' ';     // written in front of a non-negative printed number
  std::uint8_t trailing = ' ';         // written after each printed numeric value
  // The `using(` format of the print statement running (65535: a number left out).
  bool usingActive = false;
  std::uint16_t usingWidth = 0xFFFF;
  std::uint16_t usingFraction = 0xFFFF;
};

static_assert(displayDecimalsFor(4) == 19 && displayDecimalsFor(5) == 24 && displayDecimalsFor(10) == 48);

}  // namespace kestra::numbers
