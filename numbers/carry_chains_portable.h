// The four-digit steps of carry_chains.h in plain C++, for machines without a file of their own.
#pragma once
#include <cstdint>
#include <cstring>

namespace kestra::numbers::carry_portable {

using Limb = std::uint64_t;
using Wide = unsigned __int128;

/// The 32 bytes at dst = the 32 bytes at src (four digits) * w + carry; returns the new carry.
/// src is read before dst is written.
inline Limb mul4(void* dst, const void* src, Limb w, Limb carry) {
  Limb s[4];
  std::memcpy(s, src, sizeof s);
  for (Limb& digit : s) {
    const Wide p = Wide{digit} * w + carry;
    digit = static_cast<Limb>(p);
    carry = static_cast<Limb>(p >> 64);
  }
  std::memcpy(dst, s, sizeof s);
  return carry;
}

/// (high:low) / d for high < d.
inline Limb divide128(Limb high, Limb low, Limb d) { return static_cast<Limb>(((Wide{high} << 64) | low) / d); }

}  // namespace kestra::numbers::carry_portable
