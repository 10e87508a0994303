// Multiplication and squaring: schoolbook below a threshold, Karatsuba above it.
#pragma once
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numbers/kernel.h"

namespace kestra::numbers::kernel {

/// Operand length (digits) from which Karatsuba beats the schoolbook loops; for 64-bit digits
/// measured on the multiply-add rows of the assembly loops (the squaring basecase does half the
/// products, so it holds out longer).
template <class Digit>
constexpr std::size_t kKaratsubaThreshold = sizeof(Digit) == 8 ? 24 : 48;
template <class Digit>
constexpr std::size_t kKaratsubaSquareThreshold = sizeof(Digit) == 8 ? 40 : 64;

/// Scratch digits that mul and square need for operands of up to n digits.
constexpr std::size_t mulScratchSize(std::size_t n) { return 8 * n + 64; }

/// r := a * b by rows (schoolbook); r.size() == a.size() + b.size(), r not overlapping a or b.
template <class Digit>
void mulBasecase(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b) {
  assert(r.size() == a.size() + b.size() && !a.empty() && !b.empty());
  const std::size_t n = a.size();
  r[n] = mulDigit<Digit>(r, a, b[0]);
  for (std::size_t j = 1; j < b.size(); ++j) {
    r[n + j] = b[j] == 0 ? Digit(0) : addMulDigit<Digit>(r.subspan(j), a, b[j]);
  }
}

/// r := a * a by rows: each cross product a[i] * a[j] (i < j) once, a row of the multiply-add loop
/// per digit, then the sum doubled and the squares of the digits on the diagonal added, each in
/// one pass of the add loop. r.size() == 2 * a.size(), r not overlapping a; scratch holds 2 *
/// a.size() digits.
template <class Digit>
void sqrBasecase(std::span<Digit> r, std::span<const Digit> a, std::span<Digit> scratch) {
  constexpr unsigned kBits = kDigitBits<Digit>;
  const std::size_t n = a.size();
  assert(r.size() == 2 * n && n > 0);
  r[0] = 0;
  r[2 * n - 1] = 0;
  if (n > 1) {
    r[n] = mulDigit<Digit>(r.subspan(1), a.subspan(1), a[0]);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      r[n + i] = addMulDigit<Digit>(r.subspan(2 * i + 1), a.subspan(i + 1), a[i]);
    }
  }
  // The cross products sum to less than a * a / 2, so doubling them carries nothing out, nor
  // does adding the squares: the total is a * a.
  std::span<Digit> squares = scratch.first(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const Wide<Digit> sq = Wide<Digit>(a[i]) * a[i];
    squares[2 * i] = Digit(sq);
    squares[2 * i + 1] = Digit(sq >> kBits);
  }
  [[maybe_unused]] const Digit doubled = addN<Digit>(r, r, r);
  [[maybe_unused]] const Digit carry = addN<Digit>(r, r, squares);
  assert(doubled == 0 && carry == 0);
}

template <class Digit>
void mulBalanced(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b, std::span<Digit> scratch);
template <class Digit>
void sqr(std::span<Digit> r, std::span<const Digit> a, std::span<Digit> scratch);

/// d := |x - y| for x of h digits and y of at most h digits; returns true when y > x.
template <class Digit>
bool absDiff(std::span<Digit> d, std::span<const Digit> x, std::span<const Digit> y) {
  const std::size_t h = x.size();
  const std::size_t m = y.size();
  assert(m <= h && d.size() == h);
  bool xLarger = false;
  for (std::size_t i = m; i < h && !xLarger; ++i) xLarger = x[i] != 0;
  if (xLarger || compareN<Digit>(x.first(m), y) >= 0) {
    sub<Digit>(d, x, y);
    return false;
  }
  // x < y, so x's digits above m are zero.
  std::fill(d.begin() + static_cast<std::ptrdiff_t>(m), d.end(), Digit(0));
  subN<Digit>(d.first(m), y, x.first(m));
  return true;
}

/// Adds the middle term of Karatsuba into r at offset h: r[h..] += z0 + z2 -/+ t, where z0 and
/// z2 are the low and high halves already in r and t (2h digits) is the product of the differences.
template <class Digit>
void addKaratsubaMiddle(std::span<Digit> r, std::size_t h, std::span<const Digit> t, bool subtractT,
                        std::span<Digit> scratch) {
  const std::size_t total = r.size();
  std::span<Digit> mid = scratch.first(2 * h + 1);
  std::span<const Digit> z0 = r.first(2 * h);
  std::span<const Digit> z2 = r.subspan(2 * h);
  mid[2 * h] = add<Digit>(mid.first(2 * h), z0, z2);
  if (subtractT) {
    [[maybe_unused]] const Digit borrow = sub<Digit>(mid, mid, t);
    assert(borrow == 0);
  } else {
    [[maybe_unused]] const Digit carry = add<Digit>(mid, mid, t);
    assert(carry == 0);
  }
  std::span<Digit> upper = r.subspan(h);
  const std::size_t len = std::min(mid.size(), total - h);
  assert(len == mid.size() || mid[len] == 0);
  [[maybe_unused]] const Digit carry = add<Digit>(upper, upper, std::span<const Digit>(mid.first(len)));
  assert(carry == 0);
}

/// r := a * b for a.size() == b.size() (Karatsuba, subtractive form). r.size() == 2 * a.size().
template <class Digit>
void mulBalanced(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b, std::span<Digit> scratch) {
  const std::size_t n = a.size();
  assert(b.size() == n && r.size() == 2 * n);
  if (n < kKaratsubaThreshold<Digit>) {
    mulBasecase<Digit>(r, a, b);
    return;
  }
  const std::size_t h = (n + 1) / 2;
  std::span<Digit> da = scratch.first(h);
  std::span<Digit> db = scratch.subspan(h, h);
  std::span<Digit> t = scratch.subspan(2 * h, 2 * h);
  std::span<Digit> rest = scratch.subspan(4 * h);
  const bool negA = absDiff<Digit>(da, a.first(h), a.subspan(h));
  const bool negB = absDiff<Digit>(db, b.first(h), b.subspan(h));
  mulBalanced<Digit>(t, da, db, rest);
  mulBalanced<Digit>(r.first(2 * h), a.first(h), b.first(h), rest);
  mulBalanced<Digit>(r.subspan(2 * h), a.subspan(h), b.subspan(h), rest);
  // z1 = z0 + z2 - (a0 - a1)(b0 - b1): subtract t when the differences have the same sign.
  addKaratsubaMiddle<Digit>(r, h, t, negA == negB, rest);
}

/// r := a * a (Karatsuba above the threshold). r.size() == 2 * a.size().
template <class Digit>
void sqr(std::span<Digit> r, std::span<const Digit> a, std::span<Digit> scratch) {
  const std::size_t n = a.size();
  assert(r.size() == 2 * n);
  if (n < kKaratsubaSquareThreshold<Digit>) {
    sqrBasecase<Digit>(r, a, scratch);
    return;
  }
  const std::size_t h = (n + 1) / 2;
  std::span<Digit> da = scratch.first(h);
  std::span<Digit> t = scratch.subspan(h, 2 * h);
  std::span<Digit> rest = scratch.subspan(3 * h);
  absDiff<Digit>(da, a.first(h), a.subspan(h));
  sqr<Digit>(t, da, rest);
  sqr<Digit>(r.first(2 * h), a.first(h), rest);
  sqr<Digit>(r.subspan(2 * h), a.subspan(h), rest);
  addKaratsubaMiddle<Digit>(r, h, t, true, rest);
}

/// r := a * b for any nonzero lengths; r.size() == a.size() + b.size(), r not overlapping a or b.
/// The longer operand is cut into pieces as long as the shorter one.
template <class Digit>
void mul(std::span<Digit> r, std::span<const Digit> a, std::span<const Digit> b, std::span<Digit> scratch) {
  if (a.size() < b.size()) std::swap(a, b);
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  assert(r.size() == n + m && m > 0);
  if (m < kKaratsubaThreshold<Digit>) {
    mulBasecase<Digit>(r, a, b);
    return;
  }
  if (n == m) {
    mulBalanced<Digit>(r, a, b, scratch);
    return;
  }
  // Piece by piece: r[i..i+2m) receives piece * b, the overlap with earlier pieces added in.
  std::span<Digit> piece = scratch.first(2 * m);
  std::span<Digit> rest = scratch.subspan(2 * m);
  std::fill(r.begin(), r.end(), Digit(0));
  for (std::size_t i = 0; i < n; i += m) {
    const std::size_t len = std::min(m, n - i);
    std::span<Digit> prod = piece.first(len + m);
    mul<Digit>(prod, a.subspan(i, len), b, rest);
    [[maybe_unused]] const Digit carry = add<Digit>(r.subspan(i), r.subspan(i), std::span<const Digit>(prod));
    assert(carry == 0);
  }
}

}  // namespace kestra::numbers::kernel
