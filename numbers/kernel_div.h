// Division: by one digit, and long division (Knuth's algorithm D).
#pragma once
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>
#include <span>

#include "numbers/kernel.h"

namespace kestra::numbers::kernel {

/// q := a / d (truncated) over a.size() digits; returns the remainder. d != 0; q may be a.
template <class Digit>
constexpr Digit divDigit(std::span<Digit> q, std::span<const Digit> a, Digit d) {
  assert(d != 0 && q.size() >= a.size());
  Wide<Digit> rem = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const Wide<Digit> w = (rem << kDigitBits<Digit>) | a[i];
    q[i] = Digit(w / d);
    rem = w % d;
  }
  return Digit(rem);
}

/// Scratch digits that divRem needs for a dividend of n digits and a divisor of m digits.
constexpr std::size_t divScratchSize(std::size_t n, std::size_t m) { return n + m + 2; }

/// Long division n = q * d + r, 0 <= r < d. d is normalized with at least two digits and
/// n.size() >= d.size(); q.size() == n.size() - d.size() + 1, r.size() == d.size(). q and r must
/// not overlap the operands.
///
/// The divisor is shifted so that its top bit is set; each trial quotient digit comes from the
/// top two digits of the remainder window over the top divisor digit, corrected with the next
/// divisor digit, so it is at most one too large and the add-back loop fixes that.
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
  for (std::size_t j = nn - m + 1; j-- > 0;) {
    std::span<Digit> window = un.subspan(j, m + 1);
    const Digit u2 = window[m];
    const Digit u1 = window[m - 1];
    const Digit u0 = window[m - 2];
    Digit qhat;
    if (u2 >= dTop) {
      qhat = kMax;
    } else {
      const Wide<Digit> num = (Wide<Digit>(u2) << kBits) | u1;
      qhat = Digit(num / dTop);
      Wide<Digit> rhat = num % dTop;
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
