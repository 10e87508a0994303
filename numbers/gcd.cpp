// Lehmer's method while both numbers are long; once the smaller fits 64 bits, one division by it
// and the gcd of two machine words finish the work.
#include "numbers/gcd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace kestra::numbers::magnitude {
namespace {

std::size_t store(WordSpan out, ConstWordSpan a) {
  if (!a.empty()) std::memmove(out.data(), a.data(), a.size() * sizeof(Word));
  return a.size();
}

std::size_t storeValue(WordSpan out, std::uint64_t x) {
  std::size_t n = 0;
  for (; x != 0; x >>= 16) out[n++] = static_cast<Word>(x);
  return n;
}

/// a mod small, for a nonzero small.
std::uint64_t remainderOf(ConstWordSpan a, std::uint64_t small) {
  if (a.size() <= kSmallWords) return smallValue(a) % small;
  if (small <= 0xFFFFFFFF) return remainderSmall(a, static_cast<std::uint32_t>(small));
  return divideSmall({}, a, small).remainder;
}

}  // namespace

std::size_t gcd(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
  if (a.empty()) return store(out, b);
  if (b.empty()) return store(out, a);
  if (compare(a, b) < 0) std::swap(a, b);
  if (b.size() > kSmallWords) return gcdLong(out, a, b);
  const std::uint64_t small = smallValue(b);
  return storeValue(out, std::gcd(small, remainderOf(a, small)));
}

}  // namespace kestra::numbers::magnitude
