// Division: by one digit, and long division (Knuth's algorithm D).
#pragma once
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>
#include <span>

#include "numbers/kernel.h"

namespace kestra::numbers::kernel {

/// Divides a two-digit number by one fixed digit. Digits narrower than the host's registers use
/// the machine division; 64-bit digits multiply by a precomputed reciprocal instead (Moeller and
/// Granlund, "Improved division by invariant integers"), which is several times faster than a
/// 128-by-64-bit division.
template <class Digit>
class DigitDivider {
 public:
  /// d must have its top bit set when Digit is 64 bits wide.
  constexpr explicit DigitDivider(Digit d) : d_(d) {
    assert(d != 0);
    if constexpr (kPreinverted) {
      assert(d >> (kDigitBits<Digit> - 1));
      const Wide<Digit> num = (Wide<Digit>(Digit(~d)) << kDigitBits<Digit>) | Digit(~Digit(0));
      v_ = Digit(num / d);
    }
  }

  /// Quotient and remainder of (high * B + low) / d; high < d.
  constexpr Digit divide(Digit high, Digit low, Digit& rem) const {
    assert(high < d_);
    if constexpr (kPreinverted) {
      Wide<Digit> q = Wide<Digit>(v_) * high + ((Wide<Digit>(high) << kDigitBits<Digit>) | low);
      Digit q1 = Digit(q >> kDigitBits<Digit>) + 1;
      const Digit q0 = Digit(q);
      Digit r = Digit(low - q1 * d_);
      if (r > q0) {
        --q1;
        r = Digit(r + d_);
      }
      if (r >= d_) {
        ++q1;
        r = Digit(r - d_);
      }
      rem = r;
      return q1;
    } else {
      const Wide<Digit> w = (Wide<Digit>(high) << kDigitBits<Digit>) | low;
      rem = Digit(w % d_);
      return Digit(w / d_);
    }
  }

  constexpr Digit divisor() const { return d_; }

 private:
  static constexpr bool kPreinverted = sizeof(Digit) == 8;
  Digit d_;
  Digit v_ = 0;
};

/// q := a / d (truncated) over a.size() digits; returns the remainder. d != 0; q may be a.
template <class Digit>
constexpr Digit divDigit(std::span<Digit> q, std::span<const Digit> a, Digit d) {
  assert(d != 0 && q.size() >= a.size());
  Digit rem = 0;
  if constexpr (sizeof(Digit) == 8) {
    const unsigned shift = leadingZeros<Digit>(d);
    if (shift != 0 && !a.empty()) {
      // Divide a * 2^shift by d * 2^shift, shifting the dividend in as it is read; the bits
      // shifted out at the top start the remainder, which stays below the shifted divisor.
      const DigitDivider<Digit> divider(Digit(d << shift));
      rem = Digit(a[a.size() - 1] >> (kDigitBits<Digit> - shift));
      for (std::size_t i = a.size(); i-- > 0;) {
        const Digit below = i > 0 ? Digit(a[i - 1] >> (kDigitBits<Digit> - shift)) : Digit(0);
        q[i] = divider.divide(rem, Digit(a[i] << shift) | below, rem);
      }
      return Digit(rem >> shift);
    }
  }
  const DigitDivider<Digit> divider(d);
  for (std::size_t i = a.size(); i-- > 0;) q[i] = divider.divide(rem, a[i], rem);
  return rem;
}

/// Scratch digits that divRem needs for a dividend of n digits and a divisor of m digits.
constexpr std::size_t divScratchSize(std::size_t n, std::size_t m) { return n + m + 2; }

/// Long division n = q * d + r, 0 <= r < d. d is normalized with at least two digits and
/// n.size() >= d.size(); q.size() == n.size() - d.size() + 1, r.size() == d.size(). q and r must
/// not overlap the operands.
///
/// The divisor is shifted so that its top bit is set; each trial quotient digit comes from the
/// top two digits of the remainder window over the top divisor digit, corrected with the next
/// divisor digit (Knuth D3), so it is rarely too large, by two at most, and the add-back loop
/// fixes that.
template <class Digit>
void divRem(std::span<Digit> q, std::span<Digit> r, std::span<const Digit> n, std::span<const Digit> d,
            std::span<Digit> scratch) {
  constexpr unsigned kBits = kDigitBits<Digit>;
  constexpr Digit kMax = std::numeric_limits<Digit>::max();
  const std::size_t m = d.size();
  const std::size_t nn = n.size();
  assert(m >= 2 && d[m - 1] != 0 && nn >= m);
  assert(q.size() == nn - m + 1 && r.size() == m);
  std::span<Digit> dn = scratch.first(m);
  std::span<Digit> un = scratch.subspan(m, nn + 1);
  const unsigned shift = leadingZeros<Digit>(d[m - 1]);
  if (shift == 0) {
    std::copy(d.begin(), d.end(), dn.begin());
    std::copy(n.begin(), n.end(), un.begin());
    un[nn] = 0;
  } else {
    shiftLeft<Digit>(dn, d, shift);
    un[nn] = shiftLeft<Digit>(un.first(nn), n, shift);
  }
  const Digit dTop = dn[m - 1];
  const Digit dNext = dn[m - 2];
  const DigitDivider<Digit> divider(dTop);
  for (std::size_t j = nn - m + 1; j-- > 0;) {
    std::span<Digit> window = un.subspan(j, m + 1);
    const Digit u2 = window[m];
    const Digit u1 = window[m - 1];
    const Digit u0 = window[m - 2];
    Digit qhat;
    if (u2 >= dTop) {
      qhat = kMax;
    } else {
      Digit rem;
      qhat = divider.divide(u2, u1, rem);
      Wide<Digit> rhat = rem;
      while (Wide<Digit>(qhat) * dNext > ((rhat << kBits) | u0)) {
        --qhat;
        rhat += dTop;
        if (rhat >> kBits) break;
      }
    }
    if (qhat != 0) {
      const Digit borrow = subMulDigit<Digit>(window.first(m), dn, qhat);
      bool negative = borrow > window[m];
      window[m] = Digit(window[m] - borrow);
      while (negative) {
        --qhat;
        const Digit carry = addN<Digit>(window.first(m), window.first(m), dn);
        const Digit top = Digit(window[m] + carry);
        negative = !(top < window[m]);
        window[m] = top;
      }
    }
    q[j] = qhat;
  }
  if (shift == 0) {
    std::copy(un.begin(), un.begin() + static_cast<std::ptrdiff_t>(m), r.begin());
  } else {
    shiftRight<Digit>(r, un.first(m), shift);
  }
}

}  // namespace kestra::numbers::kernel
