// Modular powers for an odd modulus in Montgomery's form: residues are kept as x * R mod N with
// R = B^n (B the digit base, n the modulus' digits), so that each reduction after a product is n
// multiply-add passes and no division (REDC). The exponent is walked left to right in a sliding
// window over a table of odd powers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>

#include "numbers/kernel.h"
#include "numbers/kernel_div.h"
#include "numbers/kernel_mul.h"

namespace kestra::numbers::kernel {

template <class Digit>
class Montgomery {
 public:
  using Span = std::span<Digit>;
  using ConstSpan = std::span<const Digit>;
  static constexpr unsigned kBits = kDigitBits<Digit>;
  static constexpr unsigned kMaxWindow = 5;
  static constexpr std::size_t kTableSize = std::size_t{1} << (kMaxWindow - 1);

  /// Digits of work space for a modulus of n digits.
  static constexpr std::size_t scratchSize(std::size_t n) {
    return (kTableSize + 4) * n + 4 * n + 4 + mulScratchSize(n) + divScratchSize(2 * n, n) + n + 2;
  }

  /// out := base^exponent mod modulus (n digits, odd, above 1); base < modulus. `exponentBit(i)`
  /// gives bit i of the exponent, which has `exponentBits` bits (at least 1). out has n digits.
  template <class ExponentBit>
  static void power(Span out, ConstSpan base, ExponentBit exponentBit, std::size_t exponentBits, ConstSpan modulus,
                    Span scratch) {
    Montgomery m(modulus, scratch);
    m.run(out, base, exponentBit, exponentBits);
  }

 private:
  Montgomery(ConstSpan modulus, Span scratch) : n_(modulus.size()), mod_(modulus), scratch_(scratch) {
    // -N^-1 mod B by Newton's iteration: each step doubles the correct low bits.
    Digit inv = 1;
    for (unsigned bits = 1; bits < kBits; bits *= 2) inv = Digit(inv * Digit(2 - modulus[0] * inv));
    negInverse_ = Digit(0 - inv);
  }

  Span slot(std::size_t i) { return scratch_.subspan(i * n_, n_); }
  Span product() { return scratch_.subspan((kTableSize + 4) * n_, 2 * n_ + 2); }
  Span rest() { return scratch_.subspan((kTableSize + 4) * n_ + 2 * n_ + 2); }

  /// r := t / R mod N for t < N * R held in product() (2n digits plus a zero digit).
  void reduce(Span r) {
    Span t = product();
    t[2 * n_] = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      const Digit q = Digit(t[i] * negInverse_);
      const Digit carry = addMulDigit<Digit>(t.subspan(i, n_), mod_, q);
      addDigit<Digit>(t.subspan(i + n_, n_ + 1 - i), ConstSpan(t.subspan(i + n_, n_ + 1 - i)), carry);
    }
    Span high = t.subspan(n_, n_ + 1);
    if (high[n_] != 0 || compareN<Digit>(ConstSpan(high.first(n_)), mod_) >= 0) {
      sub<Digit>(high, ConstSpan(high), mod_);
    }
    std::copy(high.begin(), high.begin() + static_cast<std::ptrdiff_t>(n_), r.begin());
  }

  void multiply(Span r, ConstSpan a, ConstSpan b) {
    mul<Digit>(product().first(2 * n_), a, b, rest());
    reduce(r);
  }
  void square(Span r, ConstSpan a) {
    sqr<Digit>(product().first(2 * n_), a, rest());
    reduce(r);
  }

  /// r := a * R mod N by one long division.
  void toMontgomery(Span r, ConstSpan a) {
    Span shifted = product().first(2 * n_);
    std::fill(shifted.begin(), shifted.end(), Digit(0));
    std::copy(a.begin(), a.end(), shifted.begin() + static_cast<std::ptrdiff_t>(n_));
    const std::size_t nn = normalizedSize<Digit>(ConstSpan(shifted));
    Span quotient = rest().first(nn - n_ + 1);
    Span remainder = rest().subspan(nn - n_ + 1, n_);
    if (n_ == 1) {
      remainder[0] = divDigit<Digit>(rest().subspan(nn - n_ + 1 + n_, nn), ConstSpan(shifted.first(nn)), mod_[0]);
    } else {
      divRem<Digit>(quotient, remainder, ConstSpan(shifted.first(nn)), mod_,
                    rest().subspan(nn - n_ + 1 + n_, divScratchSize(nn, n_)));
    }
    std::copy(remainder.begin(), remainder.end(), r.begin());
  }

  template <class ExponentBit>
  void run(Span out, ConstSpan base, ExponentBit bit, std::size_t bits) {
    const unsigned window = bits > 512 ? 5 : bits > 128 ? 4 : bits > 24 ? 3 : 1;
    // Odd powers b, b^3, ..., b^(2^window - 1) in Montgomery form; slot kTableSize holds b^2.
    Span b = slot(0);
    std::fill(b.begin(), b.end(), Digit(0));
    Span padded = slot(kTableSize + 1);
    std::fill(padded.begin(), padded.end(), Digit(0));
    std::copy(base.begin(), base.end(), padded.begin());
    toMontgomery(b, ConstSpan(padded));
    const std::size_t odd = std::size_t{1} << (window - 1);
    if (odd > 1) {
      square(slot(kTableSize), ConstSpan(b));
      for (std::size_t i = 1; i < odd; ++i) multiply(slot(i), ConstSpan(slot(i - 1)), ConstSpan(slot(kTableSize)));
    }
    Span x = slot(kTableSize + 2);
    bool started = false;
    for (std::size_t i = bits; i-- > 0;) {
      if (!bit(i)) {
        if (started) square(x, ConstSpan(x));
        continue;
      }
      // The longest window from bit i down that ends in a 1 bit.
      std::size_t low = i + 1 >= window ? i + 1 - window : 0;
      while (!bit(low)) ++low;
      std::size_t value = 0;
      for (std::size_t j = i + 1; j-- > low;) value = 2 * value + (bit(j) ? 1 : 0);
      if (started) {
        for (std::size_t j = low; j <= i; ++j) square(x, ConstSpan(x));
        multiply(x, ConstSpan(x), ConstSpan(slot(value / 2)));
      } else {
        std::copy(slot(value / 2).begin(), slot(value / 2).end(), x.begin());
        started = true;
      }
      i = low;
    }
    // Out of Montgomery form: one reduction of x itself.
    Span t = product();
    std::fill(t.begin(), t.end(), Digit(0));
    std::copy(x.begin(), x.end(), t.begin());
    reduce(out);
  }

  std::size_t n_;
  ConstSpan mod_;
  Span scratch_;
  Digit negInverse_ = 0;
};

}  // namespace kestra::numbers::kernel
