#include "numbers/magnitude_theory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cassert>
#include <cstring>

#include "numbers/kernel_gcd.h"
#include "numbers/kernel_montgomery.h"

namespace kestra::numbers::magnitude {
namespace {

using Buffer = std::array<Word, 2 * kMaxWords + 2>;

std::size_t copyTo(WordSpan out, ConstWordSpan a) {
  std::copy(a.begin(), a.end(), out.begin());
  return a.size();
}

/// Digit arrays of one kernel width for the algorithms here: words are copied in (an odd count
/// padded with zero words) and out again.
template <class Digit>
struct Digits {
  static constexpr std::size_t kWordsPerDigit = sizeof(Digit) / sizeof(Word);
  static constexpr std::size_t kCapacity = 2 * kMaxWords / kWordsPerDigit + 8;

  static std::size_t load(ConstWordSpan words, Digit* dst) {
    const std::size_t n = (words.size() + kWordsPerDigit - 1) / kWordsPerDigit;
    if (n > 0) dst[n - 1] = 0;
    if (!words.empty()) std::memcpy(dst, words.data(), words.size() * sizeof(Word));
    return n;
  }
  static std::size_t store(WordSpan out, const Digit* digits, std::size_t n) {
    while (n > 0 && digits[n - 1] == 0) --n;
    std::size_t words = n * kWordsPerDigit;
    if (n > 0) words -= kernel::leadingZeros<Digit>(digits[n - 1]) / 16;
    if (words > 0) std::memcpy(out.data(), digits, words * sizeof(Word));
    return words;
  }
};

template <class Digit>
std::size_t gcdOf(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
  using D = Digits<Digit>;
  static Digit x[D::kCapacity], y[D::kCapacity], scratch[3 * D::kCapacity + 4];
  const std::size_t nx = D::load(a, x);
  const std::size_t ny = D::load(b, y);
  std::fill(x + nx, x + std::max(nx, ny), Digit(0));
  std::fill(y + ny, y + std::max(nx, ny), Digit(0));
  const auto [result, n] = kernel::LehmerGcd<Digit>::run(x, nx, y, ny, scratch);
  return D::store(out, result, n);
}

template <class Digit>
std::size_t montgomeryPower(WordSpan out, ConstWordSpan base, ConstWordSpan exponent, ConstWordSpan modulus) {
  using D = Digits<Digit>;
  using M = kernel::Montgomery<Digit>;
  static Digit b[D::kCapacity], n[D::kCapacity], r[D::kCapacity], scratch[M::scratchSize(D::kCapacity)];
  const std::size_t nn = D::load(modulus, n);
  const std::size_t nb = D::load(base, b);
  std::fill(b + nb, b + nn, Digit(0));
  const std::size_t bits = 16 * exponent.size() - std::countl_zero(exponent.back());
  const auto bit = [exponent](std::size_t i) { return ((exponent[i / 16] >> (i % 16)) & 1) != 0; };
  M::power(std::span<Digit>(r, nn), std::span<const Digit>(b, nn), bit, bits, std::span<const Digit>(n, nn),
           std::span<Digit>(scratch, M::scratchSize(nn)));
  return D::store(out, r, nn);
}

}  // namespace

std::size_t gcdLong(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
  return digitBits() == 16 ? gcdOf<std::uint16_t>(out, a, b) : gcdOf<std::uint64_t>(out, a, b);
}

RootLengths squareRoot(WordSpan root, WordSpan rem, ConstWordSpan a) {
  // Newton's method with doubling precision: the root of the top half of a (a shifted right by
  // 2k bits, k about a quarter of its bits) gives y0 = (r' + 1) * 2^k >= sqrt(a) within 2^k, so
  // one Newton step y1 = (y0 + a / y0) / 2 lands on floor(sqrt(a)) or one above it. That stays
  // true when r' itself is one too large, so only the last level compares squares for the exact
  // floor. The levels run from the shortest top part up.
  static Buffer top, y, q, r, s;
  constexpr std::size_t kMachineBits = 64;
  constexpr std::size_t kMaxLevels = 32;
  if (a.empty()) return {0, 0};
  const auto bitsOf = [](ConstWordSpan v) { return v.empty() ? 0 : 16 * v.size() - std::countl_zero(v.back()); };
  std::size_t shifts[kMaxLevels];  // k of each level, top level first
  std::size_t levels = 0;
  std::size_t bits = bitsOf(a);
  while (bits > kMachineBits) {
    shifts[levels++] = bits / 4 - 1;
    bits -= 2 * shifts[levels - 1];
  }
  std::size_t totalShift = 0;
  for (std::size_t i = 0; i < levels; ++i) totalShift += shifts[i];
  // The bottom: the root of a number below 2^64.
  std::size_t nt = shiftDownBits(top, a, 2 * totalShift);
  std::uint64_t v = 0;
  for (std::size_t i = nt; i-- > 0;) v = (v << 16) | top[i];
  auto x = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
  using U = unsigned __int128;
  while (U(x) * x > v) --x;
  while (U(x + 1) * (x + 1) <= v) ++x;
  std::size_t ny = 0;
  for (; x != 0; x >>= 16) y[ny++] = Word(x);
  std::size_t ns = 0;
  for (std::size_t level = levels; level-- > 0;) {
    const std::size_t k = shifts[level];
    totalShift -= k;
    nt = shiftDownBits(top, a, 2 * totalShift);
    const ConstWordSpan topSpan(top.data(), nt);
    // y0 = (r' + 1) * 2^k; y1 = (y0 + top / y0) / 2.
    ny = addWord(y, ConstWordSpan(y.data(), ny), 1);
    ny = shiftUpBits(y, ConstWordSpan(y.data(), ny), k);
    const auto d = divide(q, r, topSpan, ConstWordSpan(y.data(), ny));
    ny = add(y, ConstWordSpan(y.data(), ny), ConstWordSpan(q.data(), d.quotient));
    ny = shiftDownBits(y, ConstWordSpan(y.data(), ny), 1);
  }
  ns = square(s, ConstWordSpan(y.data(), ny));
  while (compare(ConstWordSpan(s.data(), ns), a) > 0) {
    ny = subtractWord(y, ConstWordSpan(y.data(), ny), 1).length;
    ns = square(s, ConstWordSpan(y.data(), ny));
  }
  const std::size_t nr = copyTo(root, ConstWordSpan(y.data(), ny));
  const std::size_t nrem = subtract(rem, a, ConstWordSpan(s.data(), ns));
  return {nr, nrem};
}

std::size_t multiplyModulo(WordSpan out, ConstWordSpan a, ConstWordSpan b, ConstWordSpan modulus) {
  static Buffer p, q;
  const std::size_t np = multiplyFull(p, a, b);
  return divide(q, out, ConstWordSpan(p.data(), np), modulus).remainder;
}

std::size_t powerModulo(WordSpan out, ConstWordSpan base, ConstWordSpan exponent, ConstWordSpan modulus) {
  static Buffer x, b;
  assert(compare(base, modulus) < 0);
  const Word one = 1;
  if (modulus.size() == 1 && modulus[0] == 1) return 0;
  if (exponent.empty()) return copyTo(out, ConstWordSpan(&one, 1));
  if (base.empty()) return 0;
  if ((modulus[0] & 1) != 0) {
    return digitBits() == 16 ? montgomeryPower<std::uint16_t>(out, base, exponent, modulus)
                             : montgomeryPower<std::uint64_t>(out, base, exponent, modulus);
  }
  std::size_t nb = copyTo(b, base);
  std::size_t nx = copyTo(x, ConstWordSpan(&one, 1));
  const std::size_t bits = exponent.empty() ? 0 : 16 * exponent.size() - std::countl_zero(exponent.back());
  for (std::size_t i = bits; i-- > 0;) {
    nx = multiplyModulo(x, ConstWordSpan(x.data(), nx), ConstWordSpan(x.data(), nx), modulus);
    if ((exponent[i / 16] >> (i % 16)) & 1) {
      nx = multiplyModulo(x, ConstWordSpan(x.data(), nx), ConstWordSpan(b.data(), nb), modulus);
    }
  }
  return copyTo(out, ConstWordSpan(x.data(), nx));
}

}  // namespace kestra::numbers::magnitude
