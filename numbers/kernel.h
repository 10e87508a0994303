// The multi-word integer kernel's tight loops, one template for every digit width.
//
// Numbers are arrays of digits, least significant first. Routines take spans, write a result span
// and return the carry or borrow; they never allocate. Operand and result spans may be the same
// span (in-place) where a contract says so, and must not overlap otherwise.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numbers/limb_loops.h"
#include "numbers/plain_loops.h"

namespace kestra::numbers::kernel {

/// Length of `a` without its high zero digits.
template <class Digit>
constexpr std::size_t normalizedSize(std::span<const Digit> a) {
  std::size_t n = a.size();
  while (n > 0 && a[n - 1] == 0) --n;
  return n;
}

/// Compares two digit arrays of the same length: -1, 0 or 1.
template <class Digit>
constexpr int compareN(std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() == b.size());
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

/// Compares two normalized numbers: -1, 0 or 1.
template <class Digit>
constexpr int compare(std::span<const Digit> a, std::span<const Digit> b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return compareN(a, b);
}

/// 64-bit digits run the limb loops of the selected variant (limb_loops.h); narrower digits run
/// the plain loops.
template <class Digit>
constexpr bool kRunsOnLimbs = sizeof(Digit) == sizeof(limbs::Limb);

/// r := a + b over a.size() == b.size() digits; returns the carry. r may be a or b.
template <class Digit>
Digit addN(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() == b.size() && r.size() >= a.size());
  if constexpr (kRunsOnLimbs<Digit>) return limbs::addN(r.data(), a.data(), b.data(), a.size());
  else return plain::addN<Digit>(r, a, b);
}

/// r := a - b over a.size() == b.size() digits; returns the borrow. r may be a or b.
template <class Digit>
Digit subN(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() == b.size() && r.size() >= a.size());
  if constexpr (kRunsOnLimbs<Digit>) return limbs::subN(r.data(), a.data(), b.data(), a.size());
  else return plain::subN<Digit>(r, a, b);
}

/// r := a * d over a.size() digits; returns the high digit. r may be a.
template <class Digit>
Digit mulDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  if constexpr (kRunsOnLimbs<Digit>) return limbs::mul1(r.data(), a.data(), a.size(), d);
  else return plain::mulDigit<Digit>(r, a, d);
}

/// r := r + a * d over a.size() digits; returns the carry digit.
template <class Digit>
Digit addMulDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  if constexpr (kRunsOnLimbs<Digit>) return limbs::addMul1(r.data(), a.data(), a.size(), d);
  else return plain::addMulDigit<Digit>(r, a, d);
}

/// r := r - a * d over a.size() digits; returns the borrow digit.
template <class Digit>
Digit subMulDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  if constexpr (kRunsOnLimbs<Digit>) return limbs::subMul1(r.data(), a.data(), a.size(), d);
  else return plain::subMulDigit<Digit>(r, a, d);
}

/// r := a + d over a.size() digits; returns the carry. r may be a.
template <class Digit>
constexpr Digit addDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  std::size_t i = 0;
  for (; i < a.size() && d != 0; ++i) {
    const Digit s = Digit(a[i] + d);
    d = s < d ? 1 : 0;
    r[i] = s;
  }
  if (r.data() != a.data()) {
    for (; i < a.size(); ++i) r[i] = a[i];
  }
  return d;
}

/// r := a - d over a.size() digits; returns the borrow. r may be a.
template <class Digit>
constexpr Digit subDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  std::size_t i = 0;
  for (; i < a.size() && d != 0; ++i) {
    const Digit s = Digit(a[i] - d);
    d = a[i] < d ? 1 : 0;
    r[i] = s;
  }
  if (r.data() != a.data()) {
    for (; i < a.size(); ++i) r[i] = a[i];
  }
  return d;
}

/// r := a + b with a.size() >= b.size(), over a.size() digits; returns the carry. r may be a or b.
template <class Digit>
Digit add(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() >= b.size() && r.size() >= a.size());
  const std::size_t m = b.size();
  const Digit carry = addN<Digit>(r, a.first(m), b);
  return addDigit<Digit>(r.subspan(m), a.subspan(m), carry);
}

/// r := a - b with a.size() >= b.size(), over a.size() digits; returns the borrow. r may be a or b.
template <class Digit>
Digit sub(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() >= b.size() && r.size() >= a.size());
  const std::size_t m = b.size();
  const Digit borrow = subN<Digit>(r, a.first(m), b);
  return subDigit<Digit>(r.subspan(m), a.subspan(m), borrow);
}

/// r := a << bits with 0 < bits < digit width, over a.size() digits; returns the bits shifted
/// out at the top. r may be a.
template <class Digit>
constexpr Digit shiftLeft(std::span<Digit> r, std::span<const Digit> a, unsigned bits) {
  assert(bits > 0 && bits < kDigitBits<Digit> && r.size() >= a.size());
  if (a.empty()) return 0;
  const Digit out = Digit(a[a.size() - 1] >> (kDigitBits<Digit> - bits));
  // From the top down, so that r may be a.
  for (std::size_t i = a.size(); i-- > 0;) {
    const Digit low = i > 0 ? Digit(a[i - 1] >> (kDigitBits<Digit> - bits)) : Digit(0);
    r[i] = Digit(Digit(a[i] << bits) | low);
  }
  return out;
}

/// r := a >> bits with 0 < bits < digit width, over a.size() digits; returns the bits shifted out
/// at the bottom, in the high bits of the result. r may be a.
template <class Digit>
constexpr Digit shiftRight(std::span<Digit> r, std::span<const Digit> a, unsigned bits) {
  assert(bits > 0 && bits < kDigitBits<Digit> && r.size() >= a.size());
  const std::size_t n = a.size();
  if (n == 0) return 0;
  const Digit out = Digit(a[0] << (kDigitBits<Digit> - bits));
  for (std::size_t i = 0; i < n; ++i) {
    const Digit high = i + 1 < n ? Digit(a[i + 1] << (kDigitBits<Digit> - bits)) : Digit(0);
    r[i] = Digit(Digit(a[i] >> bits) | high);
  }
  return out;
}

/// Number of leading zero bits of a nonzero digit.
template <class Digit>
constexpr unsigned leadingZeros(Digit d) {
  assert(d != 0);
  return unsigned(__builtin_clzll(d)) - (64 - kDigitBits<Digit>);
}

}  // namespace kestra::numbers::kernel
