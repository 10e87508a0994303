#include "numbers/magnitude_theory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "numbers/kernel_gcd.h"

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

}  // namespace

std::size_t gcd(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
  return digitBits() == 16 ? gcdOf<std::uint16_t>(out, a, b) : gcdOf<std::uint64_t>(out, a, b);
}

RootLengths squareRoot(WordSpan root, WordSpan rem, ConstWordSpan a) {
  static Buffer y, t, q, r;
  if (a.empty()) return {0, 0};
  // Newton's iteration from above: y <- (a / y + y) / 2 while it decreases. The start 2^ceil(bits/2)
  // is at least sqrt(a).
  const std::size_t bits = 16 * a.size() - std::countl_zero(a.back());
  const std::size_t startBits = (bits + 1) / 2;
  std::fill(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(startBits / 16 + 1), Word(0));
  y[startBits / 16] = Word(1u << (startBits % 16));
  std::size_t ny = startBits / 16 + 1;
  for (;;) {
    const auto d = divide(q, r, a, ConstWordSpan(y.data(), ny));
    std::size_t nt = add(t, ConstWordSpan(q.data(), d.quotient), ConstWordSpan(y.data(), ny));
    nt = shiftDownBits(t, ConstWordSpan(t.data(), nt), 1);
    if (compare(ConstWordSpan(t.data(), nt), ConstWordSpan(y.data(), ny)) >= 0) break;
    std::copy(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(nt), y.begin());
    ny = nt;
  }
  const std::size_t nr = copyTo(root, ConstWordSpan(y.data(), ny));
  const std::size_t ns = square(t, ConstWordSpan(y.data(), ny));
  const std::size_t nrem = subtract(rem, a, ConstWordSpan(t.data(), ns));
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
