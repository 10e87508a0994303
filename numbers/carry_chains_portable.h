// The four-digit steps of carry_chains.h in plain C++, for machines without a file of their own.
#pragma once
#include <cstdint>
#include <cstring>

namespace kestra::numbers::carry_portable {

using Limb = std::uint64_t;
using Wide = unsigned __int128;

/// rp[0..4) -= ap[0..4) * d + borrow; returns the new borrow. ap is read before rp is written.
inline Limb subMul4(Limb* rp, const Limb* ap, Limb d, Limb borrow) {
  const Limb a[4] = {ap[0], ap[1], ap[2], ap[3]};
  for (int i = 0; i < 4; ++i) {
    const Wide p = Wide{a[i]} * d + borrow;
    const auto low = static_cast<Limb>(p);
    borrow = static_cast<Limb>(p >> 64) + (rp[i] < low ? 1 : 0);
    rp[i] -= low;
  }
  return borrow;
}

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
