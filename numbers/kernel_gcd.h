// The greatest common divisor by Lehmer's method: Euclid's quotients are found from the leading
// 62 bits of both numbers as long as they are certain (Collins' condition), gathered into a 2x2
// matrix of single-word cofactors, and applied to the full numbers in one pass; only when no
// quotient is certain does a full division step run.
#pragma once
#include <cstdint>
#include <span>
#include <utility>

#include "numbers/kernel.h"
#include "numbers/kernel_div.h"

namespace kestra::numbers::kernel {

template <class Digit>
struct LehmerGcd {
  static constexpr unsigned kBits = kDigitBits<Digit>;
  static constexpr unsigned kLeadingBits = 62;  // cofactor sums stay below 2^63
  using Signed = __int128;

  static std::size_t trimmed(const Digit* a, std::size_t n) {
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
  }
  static std::size_t bitLength(const Digit* a, std::size_t n) {
    return n == 0 ? 0 : n * kBits - leadingZeros<Digit>(a[n - 1]);
  }
  /// The bits of a (n digits) from bit `s` up, as many as fit 64 bits.
  static std::uint64_t bitsFrom(const Digit* a, std::size_t n, std::size_t s) {
    std::uint64_t r = 0;
    std::size_t i = s / kBits;
    unsigned offset = unsigned(s % kBits);
    unsigned placed = 0;
    while (placed < 64 && i < n) {
      r |= (std::uint64_t(a[i]) >> offset) << placed;
      placed += kBits - offset;
      offset = 0;
      ++i;
    }
    return r;
  }

  /// One combination p * s - m * t of a digit pair, with its two carries and borrow.
  struct Difference {
    std::uint64_t carryP = 0;
    std::uint64_t carryM = 0;
    Digit borrow = 0;
    Digit step(std::uint64_t p, Digit s, std::uint64_t m, Digit t) {
      using U = unsigned __int128;
      const U ps = U(p) * s + carryP;
      const U mt = U(m) * t + carryM;
      carryP = std::uint64_t(ps >> kBits);
      carryM = std::uint64_t(mt >> kBits);
      const Digit a = Digit(ps);
      const Digit b = Digit(mt);
      const Digit d = Digit(a - b - borrow);
      borrow = (a < b || (a == b && borrow != 0)) ? 1 : 0;
      return d;
    }
  };

  /// (x, y) := (A x + B y, C x + D y) for cofactors of alternating signs (A, D on one side of 0,
  /// B, C on the other; A may be 0), both results non-negative; y is read as zero past ny. One
  /// pass: each digit pair is read before either is written.
  static void combine(Digit* x, std::size_t& nx, Digit* y, std::size_t& ny, std::int64_t A, std::int64_t B,
                      std::int64_t C, std::int64_t D) {
    const auto abs = [](std::int64_t v) { return std::uint64_t(v < 0 ? -v : v); };
    std::fill(y + ny, y + nx, Digit(0));
    // x' = |A| x - |B| y or |B| y - |A| x, whichever is not negative; y' likewise with C and D.
    const bool xFirstInX = B <= 0;
    const bool xFirstInY = C > 0;
    const std::uint64_t pX = xFirstInX ? abs(A) : abs(B);
    const std::uint64_t mX = xFirstInX ? abs(B) : abs(A);
    const std::uint64_t pY = xFirstInY ? abs(C) : abs(D);
    const std::uint64_t mY = xFirstInY ? abs(D) : abs(C);
    Difference forX;
    Difference forY;
    for (std::size_t i = 0; i < nx; ++i) {
      const Digit xi = x[i];
      const Digit yi = y[i];
      x[i] = forX.step(pX, xFirstInX ? xi : yi, mX, xFirstInX ? yi : xi);
      y[i] = forY.step(pY, xFirstInY ? xi : yi, mY, xFirstInY ? yi : xi);
    }
    ny = trimmed(y, nx);
    nx = trimmed(x, nx);
  }

  /// Replaces (a, b) by (b, a mod b): the remainder is written over a and the pointers swapped.
  static void divisionStep(Digit*& a, std::size_t& na, Digit*& b, std::size_t& nb, Digit* scratch) {
    Digit* q = scratch;
    Digit* work = scratch + (na - nb + 1);
    if (nb == 1) {
      a[0] = divDigit<Digit>(std::span<Digit>(q, na), std::span<const Digit>(a, na), b[0]);
      na = a[0] != 0 ? 1 : 0;
    } else {
      divRem<Digit>(std::span<Digit>(q, na - nb + 1), std::span<Digit>(work, nb), std::span<const Digit>(a, na),
                    std::span<const Digit>(b, nb), std::span<Digit>(work + nb, divScratchSize(na, nb)));
      std::copy(work, work + nb, a);
      na = trimmed(a, nb);
    }
    std::swap(a, b);
    std::swap(na, nb);
  }

  /// gcd of the numbers in a (na digits) and b (nb digits), both buffers with room for
  /// max(na, nb) digits; both are used up. Returns the result, which lies in one of the two
  /// buffers, and its length. scratch needs 3 * max(na, nb) + 4 digits.
  static std::pair<const Digit*, std::size_t> run(Digit* a, std::size_t na, Digit* b, std::size_t nb, Digit* scratch) {
    na = trimmed(a, na);
    nb = trimmed(b, nb);
    if (na < nb || (na == nb && compareN<Digit>(std::span<const Digit>(a, na), std::span<const Digit>(b, nb)) < 0)) {
      std::swap(a, b);
      std::swap(na, nb);
    }
    while (bitLength(b, nb) > kLeadingBits) {
      const std::size_t shift = bitLength(a, na) - kLeadingBits;
      std::int64_t ah = std::int64_t(bitsFrom(a, na, shift) & ((std::uint64_t{1} << kLeadingBits) - 1));
      std::int64_t bh = std::int64_t(bitsFrom(b, nb, shift) & ((std::uint64_t{1} << kLeadingBits) - 1));
      std::int64_t A = 1, B = 0, C = 0, D = 1;
      for (;;) {
        const std::int64_t y0 = bh + C;
        const std::int64_t y1 = bh + D;
        if (y0 == 0 || y1 == 0) break;
        const std::int64_t x0 = ah + A;
        // Most quotients are small: 1, 2 and 3 come from comparisons, the rest from a division.
        std::int64_t q = 1;
        std::int64_t left = x0 - y0;
        while (left >= y0 && q < 3) {
          left -= y0;
          ++q;
        }
        if (left >= y0) q = std::int64_t(std::uint64_t(x0) / std::uint64_t(y0));
        // The same quotient must come from the other bound: 0 <= (ah + B) - q (bh + D) < bh + D.
        const Signed rest = Signed(ah + B) - Signed(q) * y1;
        if (rest < 0 || rest >= y1) break;
        std::int64_t t = A - q * C;
        A = C;
        C = t;
        t = B - q * D;
        B = D;
        D = t;
        t = ah - q * bh;
        ah = bh;
        bh = t;
      }
      if (B == 0) {
        divisionStep(a, na, b, nb, scratch);
      } else {
        combine(a, na, b, nb, A, B, C, D);
      }
    }
    if (nb == 0) return {a, na};
    // b fits 62 bits: one division brings a below it, then Euclid on machine words.
    std::uint64_t y = bitsFrom(b, nb, 0);
    std::uint64_t x;
    if (bitLength(a, na) <= 64) {
      x = bitsFrom(a, na, 0);
    } else {
      divisionStep(a, na, b, nb, scratch);  // now a holds old b, b the remainder
      x = bitsFrom(a, na, 0);
      y = bitsFrom(b, nb, 0);
    }
    while (y != 0) {
      x %= y;
      std::swap(x, y);
    }
    std::size_t n = 0;
    for (; x != 0; x = kBits >= 64 ? 0 : (x >> (kBits % 64))) a[n++] = Digit(x);
    return {a, n};
  }
};

}  // namespace kestra::numbers::kernel
