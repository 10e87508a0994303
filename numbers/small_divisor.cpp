// Division by a divisor of up to 64 bits: the dividend is taken as 64-bit digits and each step
// divides two digits by the divisor with its reciprocal (Möller and Granlund, "Improved division
// by invariant integers"), a multiplication and two corrections instead of a division
// instruction. Both digit widths use it; the result is the exact quotient either way.
#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/messages.h"
#include "numbers/carry_chains.h"
#include "numbers/magnitude.h"

namespace kestra::numbers::magnitude {
namespace {

using Limb = std::uint64_t;
using Wide = unsigned __int128;
constexpr std::size_t kWordsPerLimb = sizeof(Limb) / sizeof(Word);

/// The divisor shifted until its top bit is set, and floor((2^128 - 1) / d) - 2^64.
struct Reciprocal {
  Limb d;
  Limb v;
  unsigned shift;
};

Reciprocal reciprocalOf(Limb divisor) {
  const auto shift = static_cast<unsigned>(std::countl_zero(divisor));
  const Limb d = divisor << shift;
  // The quotient fits 64 bits (~d < d).
  return {d, carry::divide128(~d, ~Limb{0}, d), shift};
}

/// Divides high:low (high < d) by the normalized divisor; returns the quotient digit and leaves
/// the remainder in `rem`.
inline Limb divideTwoByOne(Limb& rem, Limb high, Limb low, const Reciprocal& r) {
  const Wide product = Wide{r.v} * high + ((Wide{high} << 64) | low);
  Limb q = static_cast<Limb>(product >> 64) + 1;
  const auto q0 = static_cast<Limb>(product);
  Limb rest = low - q * r.d;
  if (rest > q0) {
    --q;
    rest += r.d;
  }
  if (rest >= r.d) [[unlikely]] {
    ++q;
    rest -= r.d;
  }
  rem = rest;
  return q;
}

/// x mod d for any 64-bit x by a multiply with floor((2^64 - 1) / d) (Barrett): the estimated
/// quotient is at most two too small.
struct Barrett {
  Limb d = 1;
  Limb m = ~Limb{0};
  Barrett() = default;
  explicit Barrett(Limb divisor) : d(divisor), m(~Limb{0} / divisor) {}
  Limb reduce(Limb x) const {
    const auto q = static_cast<Limb>((Wide{x} * m) >> 64);
    Limb r = x - q * d;
    while (r >= d) r -= d;
    return r;
  }
};

// The rational steps divide by the same small number several times in a row (the remainder for
// a gcd, then the exact division), so the last divisor's constants are kept.

const Reciprocal& reciprocalFor(Limb divisor) {
  static Limb last = 0;
  static Reciprocal reciprocal;
  if (divisor != last) {
    reciprocal = reciprocalOf(divisor);
    last = divisor;
  }
  return reciprocal;
}

constexpr std::size_t kBlockLimbs = 4;  // digits summed per step of remainderSmall

/// B^k mod d for k = 0..kBlockLimbs + 1, and the reduction by d.
struct PowersModulo {
  Barrett mod;
  Limb power[kBlockLimbs + 2];
};

const PowersModulo& powersModulo(std::uint32_t d) {
  static std::uint32_t last = 0;
  static PowersModulo p;
  if (d != last) {
    p.mod = Barrett(d);
    p.power[0] = p.mod.reduce(1);
    p.power[1] = p.mod.reduce(Limb{0} - d);  // B - d, congruent to B
    for (std::size_t k = 2; k < kBlockLimbs + 2; ++k) p.power[k] = p.mod.reduce(p.power[k - 1] * p.power[1]);
    last = d;
  }
  return p;
}

}  // namespace

SmallDivision divideSmall(WordSpan out, ConstWordSpan a, std::uint64_t divisor) {
  if (divisor == 0) raise(Msg::DivisionByZero);
  const std::size_t n = a.size();
  if (n == 0) return {0, 0};
  if (n <= kWordsPerLimb) {
    Limb x = 0;
    std::memcpy(&x, a.data(), n * sizeof(Word));
    const Limb q = x / divisor;
    if (!out.empty()) std::memcpy(out.data(), &q, n * sizeof(Word));
    return {out.empty() ? 0 : normalizedLength(out.first(n)), x - q * divisor};
  }
  const std::size_t limbs = (n + kWordsPerLimb - 1) / kWordsPerLimb;
  Limb x[kMaxWords / kWordsPerLimb + 1];
  x[limbs - 1] = 0;
  std::memcpy(x, a.data(), n * sizeof(Word));
  const Reciprocal& r = reciprocalFor(divisor);
  const unsigned s = r.shift;
  // The dividend is shifted by s bits on the fly, as the divisor was; the quotient is the same
  // and the remainder comes out shifted. Each quotient digit replaces the digit it was read from.
  Limb rem = s == 0 ? 0 : x[limbs - 1] >> (64 - s);
  for (std::size_t i = limbs; i-- > 0;) {
    const Limb below = (s == 0 || i == 0) ? 0 : x[i - 1] >> (64 - s);
    x[i] = divideTwoByOne(rem, rem, (x[i] << s) | below, r);
  }
  if (out.empty()) return {0, rem >> s};
  std::memcpy(out.data(), x, n * sizeof(Word));
  return {normalizedLength(out.first(n)), rem >> s};
}

std::size_t divideExactSmall(WordSpan out, ConstWordSpan a, std::uint64_t divisor) {
  const std::size_t n = a.size();
  if (n <= 2 * kWordsPerLimb) return divideSmall(out, a, divisor).length;
  const std::size_t limbs = (n + kWordsPerLimb - 1) / kWordsPerLimb;
  Limb x[kMaxWords / kWordsPerLimb + 1];
  Limb q[kMaxWords / kWordsPerLimb + 1];
  x[limbs - 1] = 0;
  std::memcpy(x, a.data(), n * sizeof(Word));
  // Since the division is exact, the top half of the quotient comes from a division from the
  // top, as in divideSmall, and the bottom half from one from the bottom by the inverse of the
  // divisor's odd part modulo 2^64 (Hensel); the two chains do not wait for each other.
  const Reciprocal& r = reciprocalFor(divisor);
  const unsigned s = r.shift;
  const auto zeros = static_cast<unsigned>(std::countr_zero(divisor));
  const Limb odd = divisor >> zeros;
  Limb inverse = (3 * odd) ^ 2;  // right in the low 5 bits; each Newton step doubles that
  for (int i = 0; i < 4; ++i) inverse *= 2 - odd * inverse;
  const std::size_t low = limbs / 2;
  Limb rem = s == 0 ? 0 : x[limbs - 1] >> (64 - s);
  Limb borrow = 0;
  for (std::size_t k = 0; k < limbs - low; ++k) {
    const std::size_t i = limbs - 1 - k;
    const Limb below = (s == 0 || i == 0) ? 0 : x[i - 1] >> (64 - s);
    q[i] = divideTwoByOne(rem, rem, (x[i] << s) | below, r);
    if (k < low) {
      const Limb shifted = zeros == 0 ? x[k] : (x[k] >> zeros) | (x[k + 1] << (64 - zeros));
      const Limb digit = (shifted - borrow) * inverse;
      const Limb carry = shifted < borrow ? 1 : 0;
      q[k] = digit;
      borrow = static_cast<Limb>((Wide{digit} * odd) >> 64) + carry;
    }
  }
  std::memcpy(out.data(), q, n * sizeof(Word));
  return normalizedLength(out.first(n));
}

std::uint32_t remainderSmall(ConstWordSpan a, std::uint32_t d) {
  if (d == 0) raise(Msg::DivisionByZero);
  if (a.empty()) return 0;
  // A is sum a_j * B^j with B = 2^64. From the top, four digits at a time: R := R * B^4 + block,
  // where R is kept as a 128-bit number rh * B + rl congruent to it, so R * B^4 is congruent to
  // rh * (B^5 mod d) + rl * (B^4 mod d). With every factor below 2^32 the sum stays below 2^99.
  constexpr std::size_t kBlockWords = kBlockLimbs * kWordsPerLimb;
  const PowersModulo& p = powersModulo(d);
  const Limb* power = p.power;
  const Barrett& mod = p.mod;
  // The top block, which may be partial, is read zero-padded; the others straight from a.
  const std::size_t blocks = (a.size() + kBlockWords - 1) / kBlockWords;
  Limb top[kBlockLimbs] = {};
  const std::size_t topFirst = (blocks - 1) * kBlockWords;
  std::memcpy(top, a.data() + topFirst, (a.size() - topFirst) * sizeof(Word));
  Wide r = 0;
  for (std::size_t blk = blocks; blk-- > 0;) {
    Limb x[kBlockLimbs];
    if (blk + 1 == blocks) {
      std::copy_n(top, kBlockLimbs, x);
    } else {
      std::memcpy(x, a.data() + blk * kBlockWords, sizeof x);
    }
    const auto rh = static_cast<Limb>(r >> 64);
    const auto rl = static_cast<Limb>(r);
    r = Wide{x[0]} + Wide{x[1]} * power[1] + Wide{x[2]} * power[2] + Wide{x[3]} * power[3] +
        Wide{rl} * power[4] + Wide{rh} * power[5];
  }
  // R below 2^99: reduce it 32 bits at a time.
  Limb rest = mod.reduce(static_cast<Limb>(r >> 64));
  rest = mod.reduce((rest << 32) | static_cast<Limb>(r >> 32 & 0xFFFFFFFF));
  rest = mod.reduce((rest << 32) | static_cast<Limb>(r & 0xFFFFFFFF));
  return static_cast<std::uint32_t>(rest);
}

}  // namespace kestra::numbers::magnitude
