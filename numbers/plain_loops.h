// The kernel's linear loops in plain C++, one template for every digit width: the loops of the
// 16- and 32-bit digits, and the C++ variant of the 64-bit limb loops (limb_loops.h).
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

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

namespace plain {

// Where a sum of digits carries, the carry is found by a comparison rather than taken from the top
// of a double-width sum: compilers make of that one or two instructions per digit, where a
// double-width sum costs them several moves and a zero extension per digit.

/// r := a + b over a.size() == b.size() digits; returns the carry. r may be a or b.
template <class Digit>
constexpr Digit addN(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(a.size() == b.size() && r.size() >= a.size());
  constexpr Digit kMax = Digit(~Digit(0));
  const std::size_t n = a.size();
  Digit* rp = r.data();
  const Digit* ap = a.data();
  const Digit* bp = b.data();
  Digit carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Digit x = ap[i];
    const Digit s = Digit(x + bp[i]);
    const Digit generated = s < x ? 1 : 0;
    const Digit passedOn = s == kMax ? 1 : 0;  // a carry in passes through
    rp[i] = Digit(s + carry);
    carry = Digit(generated | (passedOn & carry));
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
    const Digit x = ap[i];
    const Digit y = bp[i];
    const Digit d = Digit(x - y);
    const Digit generated = x < y ? 1 : 0;
    const Digit passedOn = d == 0 ? 1 : 0;  // a borrow in passes through
    rp[i] = Digit(d - borrow);
    borrow = Digit(generated | (passedOn & borrow));
  }
  return borrow;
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
    const Wide<Digit> p = Wide<Digit>(ap[i]) * d + carry;  // below B^2: no carry lost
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
    const Wide<Digit> p = Wide<Digit>(ap[i]) * d;
    Digit low = Digit(Digit(p) + carry);
    Digit high = Digit(Digit(p >> kDigitBits<Digit>) + (low < carry ? 1 : 0));
    const Digit x = rp[i];
    low = Digit(low + x);
    high = Digit(high + (low < x ? 1 : 0));  // no overflow: a * d + carry + x < B^2
    rp[i] = low;
    carry = high;
  }
  return carry;
}

/// r := r - a * d over a.size() digits; returns the borrow digit.
template <class Digit>
constexpr Digit subMulDigit(std::span<Digit> r, std::span<const Digit> a, Digit d) {
  assert(r.size() >= a.size());
  const std::size_t n = a.size();
  Digit* rp = r.data();
  const Digit* ap = a.data();
  Digit borrow = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide<Digit> p = Wide<Digit>(ap[i]) * d;
    const Digit low = Digit(Digit(p) + borrow);
    const Digit high = Digit(Digit(p >> kDigitBits<Digit>) + (low < borrow ? 1 : 0));
    const Digit x = rp[i];
    borrow = Digit(high + (x < low ? 1 : 0));
    rp[i] = Digit(x - low);
  }
  return borrow;
}

}  // namespace plain
}  // namespace kestra::numbers::kernel
