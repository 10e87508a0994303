// The operations on magnitudes that need no digit-width instance: products and sums with one
// number of up to 64 bits, and shifts by words and bits.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "machine/messages.h"
#include "numbers/carry_chains.h"
#include "numbers/magnitude.h"

namespace kestra::numbers::magnitude {
namespace {

// Word-aligned moves need no digits: the shifts work on the words themselves.
std::size_t copyWords(WordSpan out, ConstWordSpan a, std::size_t at) {
  assert(out.size() >= a.size() + at);
  std::memmove(out.data() + at, a.data(), a.size() * sizeof(Word));
  return a.size() + at;
}

}  // namespace

std::size_t multiplySmall(WordSpan out, ConstWordSpan a, std::uint64_t w) {
  if (a.empty() || w == 0) return 0;
  const std::size_t n = a.size();
  const std::size_t wWords = (static_cast<std::size_t>(std::bit_width(w)) + 15) / 16;
  // The product has n + wWords or n + wWords - 1 words; only the second case can pass the limit
  // exactly, and the general path checks that one before writing.
  if (n + wWords > wordLimit()) {
    const Word ww[4] = {Word(w), Word(w >> 16), Word(w >> 32), Word(w >> 48)};
    return multiply(out, a, ConstWordSpan(ww, wWords));
  }
  assert(out.size() >= n + wWords);
  // Four words at a time as one 64-bit digit; each is read before the same place is written.
  const std::size_t full = n / 4;
  std::uint64_t carry = 0;
  const Word* src = a.data();
  Word* dst = out.data();
  std::size_t i = 0;
  // Four 64-bit digits a step, their carries in one chain (carry_chains.h). All four digits are
  // read before any is written, so out may be a.
  for (; i + 4 <= full; i += 4) carry = carry::mul4(dst + 4 * i, src + 4 * i, w, carry);
  for (; i < full; ++i) {
    std::uint64_t x;
    std::memcpy(&x, src + 4 * i, sizeof x);
    const unsigned __int128 p = static_cast<unsigned __int128>(x) * w;
    const std::uint64_t low = static_cast<std::uint64_t>(p) + carry;
    carry = static_cast<std::uint64_t>(p >> 64) + (low < carry ? 1 : 0);
    std::memcpy(dst + 4 * i, &low, sizeof low);
  }
  // The last n % 4 words and the carry: below 2^112, written word by word to stay in bounds.
  std::uint64_t tail = 0;
  for (std::size_t i = 4 * full; i < n; ++i) tail |= std::uint64_t{a[i]} << (16 * (i - 4 * full));
  unsigned __int128 rest = static_cast<unsigned __int128>(tail) * w + carry;
  const std::size_t length = n + wWords;
  for (std::size_t i = 4 * full; i < length; ++i) {
    out[i] = Word(rest);
    rest >>= 16;
  }
  return out[length - 1] == 0 ? length - 1 : length;
}

std::size_t multiplyAddSmall(WordSpan out, ConstWordSpan a, std::uint64_t w, ConstWordSpan b) {
  if (a.empty() || w == 0) {
    if (!b.empty()) std::memmove(out.data(), b.data(), b.size() * sizeof(Word));
    return b.size();
  }
  using Limb = std::uint64_t;
  const std::size_t wWords = (static_cast<std::size_t>(std::bit_width(w)) + 15) / 16;
  const std::size_t bound = std::max(a.size() + wWords, b.size()) + 1;
  if (bound > wordLimit()) {
    // Near the limit the two steps judge the exact result.
    static Word product[kMaxWords + 4];
    const std::size_t n = multiplySmall(WordSpan(product, kMaxWords + 4), a, w);
    return add(out, ConstWordSpan(product, n), b);
  }
  assert(out.size() >= bound);
  const std::size_t limbs = (bound + 3) / 4;
  Limb x[kMaxWords / 4 + 2];
  Limb y[kMaxWords / 4 + 2];
  std::memset(x, 0, limbs * sizeof(Limb));
  std::memset(y, 0, limbs * sizeof(Limb));
  std::memcpy(x, a.data(), a.size() * sizeof(Word));
  if (!b.empty()) std::memcpy(y, b.data(), b.size() * sizeof(Word));
  Limb carry = 0;
  for (std::size_t i = 0; i < limbs; ++i) {
    const unsigned __int128 p = static_cast<unsigned __int128>(x[i]) * w + y[i] + carry;
    x[i] = static_cast<Limb>(p);
    carry = static_cast<Limb>(p >> 64);
  }
  std::memcpy(out.data(), x, bound * sizeof(Word));
  return normalizedLength(out.first(bound));
}

std::size_t shiftUpWords(WordSpan out, ConstWordSpan a, std::size_t k) {
  if (a.empty()) return 0;
  if (a.size() + k > wordLimit()) raise(Msg::Overflow);
  const std::size_t length = copyWords(out, a, k);
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(k), Word(0));
  return length;
}

std::size_t shiftDownWords(WordSpan out, ConstWordSpan a, std::size_t k) {
  if (k >= a.size()) return 0;
  assert(out.size() >= a.size() - k);
  std::memmove(out.data(), a.data() + k, (a.size() - k) * sizeof(Word));
  return a.size() - k;
}

std::size_t shiftUpBits(WordSpan out, ConstWordSpan a, std::size_t bits) {
  if (a.empty()) return 0;
  const std::size_t words = bits / 16;
  const unsigned rest = unsigned(bits % 16);
  const Word top = rest == 0 ? Word(0) : Word(a.back() >> (16 - rest));
  const std::size_t length = a.size() + words + (top != 0 ? 1 : 0);
  if (length > wordLimit()) raise(Msg::Overflow);
  assert(out.size() >= length);
  if (rest == 0) return shiftUpWords(out, a, words);
  // From the top down, so that out may be a.
  for (std::size_t i = a.size(); i-- > 0;) {
    const Word below = i > 0 ? Word(a[i - 1] >> (16 - rest)) : Word(0);
    const Word shifted = Word(Word(a[i] << rest) | below);
    if (i + 1 == a.size() && top != 0) out[i + words + 1] = top;
    out[i + words] = shifted;
  }
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(words), Word(0));
  return length;
}

std::size_t shiftDownBits(WordSpan out, ConstWordSpan a, std::size_t bits) {
  const std::size_t words = bits / 16;
  const unsigned rest = unsigned(bits % 16);
  if (words >= a.size()) return 0;
  if (rest == 0) return shiftDownWords(out, a, words);
  const std::size_t n = a.size() - words;
  assert(out.size() >= n);
  for (std::size_t i = 0; i < n; ++i) {
    const Word above = i + 1 < n ? Word(a[i + words + 1] << (16 - rest)) : Word(0);
    out[i] = Word(Word(a[i + words] >> rest) | above);
  }
  return n > 0 && out[n - 1] == 0 ? n - 1 : n;
}

}  // namespace kestra::numbers::magnitude
