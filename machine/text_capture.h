// Output taken into a buffer instead of a device: the channel through which str( receives the
// text that `print` writes for a value.
#pragma once
#include <array>
#include <cstdint>

#include "machine/build_config.h"

namespace kestra {

struct TextCapture {
  /// Room for the longest string of the largest build.
  static constexpr std::size_t kCapacity = 2u * kLarge32.wordLimit;
  std::array<std::uint8_t, kCapacity> bytes{};
  std::uint16_t count = 0;
  std::uint16_t limit = 0;  // bytes taken before "Overflow"; at most kCapacity
};

}  // namespace kestra
