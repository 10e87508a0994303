// Program-wide settings that shape values: point, display decimals, word, modulus, school mode.
#pragma once
#include <cstdint>

namespace kestra::numbers {

struct NumberSettings {
  std::uint16_t point = 4;             // fraction words of reals
  std::uint16_t displayDecimals = 19;  // fraction digits printed for reals
  std::uint16_t wordSetting = 542;     // words for long variables
  std::uint16_t modulus = 0;           // 0: none, else a prime below 65536
  bool school = false;
};

}  // namespace kestra::numbers
