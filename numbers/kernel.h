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

#include "numbers/carry_chains.h"

namespace kestra::numbers::kernel {

template <class Digit>
struct WideOf;
template <>
struct WideOf<std::uint16_t> {
  using type = std::uint32_t;
};
template <>
struct WideOf<std::uint32_t> {
  using type = std::uint64_t;
};
template <>
struct WideOf<std::uint64_t> {
  using type = unsigned __int128;
};

/// The double-width type that holds a digit-by-digit product plus two digits.
template <class Digit>
using Wide = typename WideOf<Digit>::type;

template <class Digit>
constexpr unsigned kDigitBits = sizeof(Digit) * 8;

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

/// r := a + b over a.size() == b.size() digits; returns the carry. r may be a or b.
template <class Digit>
constexpr Digit addN(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() == b.size() && r.size() >= a.size());
  const std::size_t n = a.size();
  Digit* rp = r.data();
  const Digit* ap = a.data();
  const Digit* bp = b.data();
  Digit carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide<Digit> s = Wide<Digit>(ap[i]) + bp[i] + carry;
    rp[i] = Digit(s);
    carry = Digit(s >> kDigitBits<Digit>);
  }
  return carry;
}

/// r := a - b over a.size() == b.size() digits; returns the borrow. r may be a or b.
template <class Digit>
constexpr Digit subN(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() == b.size() && r.size() >= a.size());
  const std::size_t n = a.size();
  Digit* rp = r.data();
  const Digit* ap = a.data();
  const Digit* bp = b.data();
  Digit borrow = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide<Digit> s = Wide<Digit>(ap[i]) - bp[i] - borrow;
    rp[i] = Digit(s);
    borrow = Digit(s >> kDigitBits<Digit>) & 1;
  }
  return borrow;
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
constexpr Digit add(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() >= b.size() && r.size() >= a.size());
  const std::size_t m = b.size();
  const Digit carry = addN<Digit>(r, a.first(m), b);
  return addDigit<Digit>(r.subspan(m), a.subspan(m), carry);
}

/// r := a - b with a.size() >= b.size(), over a.size() digits; returns the borrow. r may be a or b.
template <class Digit>
constexpr Digit sub(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() >= b.size() && r.size() >= a.size());
  const std::size_t m = b.size();
  const Digit borrow = subN<Digit>(r, a.first(m), b);
  return subDigit<Digit>(r.subspan(m), a.subspan(m), borrow);
}

/// r := a * d over a.size() digits; returns the high digit. r may be a.
template <class Digit>
constexpr Digit mulDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  const std::size_t n = a.size();
  Digit* rp = r.data();
  const Digit* ap = a.data();
  Digit carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide<Digit> p = Wide<Digit>(ap[i]) * d + carry;
    rp[i] = Digit(p);
    carry = Digit(p >> kDigitBits<Digit>);
  }
  return carry;
}

/// r := r + a * d over a.size() digits; returns the carry digit.
template <class Digit>
constexpr Digit addMulDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  const std::size_t n = a.size();
  Digit* rp = r.data();
  const Digit* ap = a.data();
  Digit carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide<Digit> p = Wide<Digit>(ap[i]) * d + rp[i] + carry;
    rp[i] = Digit(p);
    carry = Digit(p >> kDigitBits<Digit>);
  }
  return carry;
}

/// r := r - a * d over a.size() digits; returns the borrow digit.
template <class Digit>
Digit subMulDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  const std::size_t n = a.size();
  Digit* rp = r.data();
  const Digit* ap = a.data();
  Digit borrow = 0;
  std::size_t i = 0;
  if constexpr (sizeof(Digit) == 8) {
    for (; i + 4 <= n; i += 4) borrow = carry::subMul4(rp + i, ap + i, d, borrow);
  }
  for (; i < n; ++i) {
    const Wide<Digit> p = Wide<Digit>(ap[i]) * d + borrow;
    const Digit low = Digit(p);
    borrow = Digit(p >> kDigitBits<Digit>) + (rp[i] < low ? 1 : 0);
    rp[i] = Digit(rp[i] - low);
  }
  return borrow;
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
