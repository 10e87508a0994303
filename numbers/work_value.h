// Room for intermediate numbers outside the emulated memory: magnitudes and whole values that an
// operation builds before it writes its result.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "numbers/value.h"

namespace kestra::numbers {

/// Words of a work area: more than the largest word limit plus a header.
constexpr std::size_t kWorkWords = 1024;

/// A value (header and words) held in host memory; as roomy as a calculation-stack slot.
class WorkValue {
 public:
  ValueRef ref() { return ValueRef(reinterpret_cast<std::uint8_t*>(words_.data())); }

 private:
  std::array<std::uint16_t, kWorkWords> words_;
};

}  // namespace kestra::numbers
