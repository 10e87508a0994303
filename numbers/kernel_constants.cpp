#include "numbers/kernel_constants.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "numbers/magnitude.h"

namespace kestra::numbers {
namespace {

namespace mag = magnitude;
using Words = std::vector<mag::Word>;

// The series lose at most a few hundred thousand units of the last working word (two truncations
// per term, times the small multipliers of the formulas), well inside two words of 65536.
constexpr std::size_t kNoiseWords = 2;
constexpr std::size_t kFirstGuardWords = 4;

// --- Fixed-point helpers over the kernel -------------------------------------------------------

Words add(const Words& a, const Words& b) {
  Words r(std::max(a.size(), b.size()) + 1);
  r.resize(mag::add(r, a, b));
  return r;
}

Words subtract(const Words& a, const Words& b) {
  Words r(a.size());
  r.resize(mag::subtract(r, a, b));
  return r;
}

Words divideWord(const Words& a, mag::Word w) {
  Words r(a.size());
  r.resize(mag::divideWord(r, a, w).length);
  return r;
}

Words multiplyWord(const Words& a, mag::Word w) {
  Words r(a.size() + 1);
  r.resize(mag::multiplyWord(r, a, w));
  return r;
}

Words shiftUpWords(const Words& a, std::size_t k) {
  Words r(a.size() + k);
  r.resize(mag::shiftUpWords(r, a, k));
  return r;
}

Words shiftUpBits(const Words& a, std::size_t bits) {
  Words r(a.size() + bits / 16 + 1);
  r.resize(mag::shiftUpBits(r, a, bits));
  return r;
}

Words quotient(const Words& n, const Words& d) {
  Words q(n.size() + 1);
  Words r(d.size());
  q.resize(mag::divide(q, r, n, d).quotient);
  return q;
}

/// A value with a sign, for the series whose terms change sign.
struct Signed {
  Words magnitude;
  bool negative = false;
};

void addTo(Signed& x, const Signed& y) {
  if (x.negative == y.negative) {
    x.magnitude = add(x.magnitude, y.magnitude);
    return;
  }
  Words r(std::max(x.magnitude.size(), y.magnitude.size()));
  const mag::Difference d = mag::difference(r, x.magnitude, y.magnitude);
  r.resize(d.length);
  x.negative = d.length != 0 && (d.negative ? y.negative : x.negative);
  x.magnitude = std::move(r);
}

// The series, in fixed point with `fraction` fraction words: values are integers meaning
// value / 65536^fraction, and every division truncates.
class Series {
 public:
  explicit Series(std::size_t fraction) : fraction_(fraction) {}

  Words one() const { return shiftUpWords({1}, fraction_); }

  /// atan(1/k) = sum (-1)^i / ((2i + 1) k^(2i + 1)), for k^2 below 65536.
  Words atanInverse(mag::Word k) const {
    const auto k2 = mag::Word(k * k);
    Words power = divideWord(one(), k);
    Words plus, minus;
    for (mag::Word i = 0; !power.empty(); ++i) {
      Words& side = i % 2 == 0 ? plus : minus;
      side = add(side, divideWord(power, mag::Word(2 * i + 1)));
      power = divideWord(power, k2);
    }
    return subtract(plus, minus);
  }

  /// pi = 16 atan(1/5) - 4 atan(1/239) (Machin).
  Words pi() const { return subtract(multiplyWord(atanInverse(5), 16), multiplyWord(atanInverse(239), 4)); }

  /// e = sum 1/k!.
  Words e() const {
    Words term = one();
    Words sum = term;
    for (mag::Word k = 1; !term.empty(); ++k) {
      term = divideWord(term, k);
      sum = add(sum, term);
    }
    return sum;
  }

  /// ln 2 = 2 atanh(1/3) = 2 sum 1 / ((2i + 1) 3^(2i + 1)).
  Words ln2() const {
    Words power = divideWord(one(), 3);
    Words sum;
    for (mag::Word i = 0; !power.empty(); ++i) {
      sum = add(sum, divideWord(power, mag::Word(2 * i + 1)));
      power = divideWord(power, 9);
    }
    return multiplyWord(sum, 2);
  }

  /// Euler's constant by Brent and McMillan's algorithm B1 with n = 2^m:
  /// B_0 = 1, A_0 = -ln n; B_k = B_(k-1) n^2 / k^2, A_k = (A_(k-1) n^2 / k + B_k) / k;
  /// gamma = sum A_k / sum B_k, within pi e^(-4n) of the truth. n is the first power of two
  /// with 4n log2(e) > 16 (fraction + 1) bits, so that error stays below the last word.
  Words eulerGamma() const {
    unsigned logN = 1;
    while ((std::size_t(1) << logN) * 4 * 1442695 / 1000000 <= 16 * (fraction_ + 1)) ++logN;
    const auto twoLogN = 2 * logN;
    Signed a{multiplyWord(ln2(), mag::Word(logN)), true};
    Words b = one();
    Signed u = a;
    Words v = b;
    for (mag::Word k = 1; !b.empty() || !a.magnitude.empty(); ++k) {
      b = divideWord(divideWord(shiftUpBits(b, twoLogN), k), k);
      a.magnitude = divideWord(shiftUpBits(a.magnitude, twoLogN), k);
      addTo(a, Signed{b, false});
      a.magnitude = divideWord(a.magnitude, k);
      if (a.magnitude.empty()) a.negative = false;
      addTo(u, a);
      v = add(v, b);
    }
    assert(!u.negative);
    return quotient(shiftUpWords(u.magnitude, fraction_), v);
  }

  Words compute(Constant constant) const {
    switch (constant) {
      case Constant::Pi: return pi();
      case Constant::E: return e();
      case Constant::Ln2: return ln2();
      case Constant::AtanHalf: return atanInverse(2);
      case Constant::AtanQuarter: return atanInverse(4);
      case Constant::EulerGamma: return eulerGamma();
    }
    return {};
  }

 private:
  std::size_t fraction_;
};

/// True when the guard words above the noise are all zero or all ones: the true value may then lie
/// on the other side of a word boundary from the computed one.
bool tooCloseToBoundary(const Words& value, std::size_t guard) {
  bool allZero = true;
  bool allOnes = true;
  for (std::size_t i = kNoiseWords; i < guard; ++i) {
    const mag::Word w = i < value.size() ? value[i] : mag::Word(0);
    allZero = allZero && w == 0;
    allOnes = allOnes && w == 0xFFFF;
  }
  return allZero || allOnes;
}

// Raises the kernel's word limit for the long intermediate values and puts it back after.
class WideLimit {
 public:
  WideLimit() : bits_(mag::digitBits()), limit_(mag::wordLimit()) { mag::selectKernel(bits_, mag::kMaxWords); }
  ~WideLimit() { mag::selectKernel(bits_, limit_); }
  WideLimit(const WideLimit&) = delete;
  WideLimit& operator=(const WideLimit&) = delete;

 private:
  unsigned bits_;
  std::size_t limit_;
};

}  // namespace

std::vector<std::uint16_t> computeConstant(Constant constant, std::size_t fractionWords) {
  assert(fractionWords <= kMaxConstantFractionWords);
  const WideLimit wide;
  for (std::size_t guard = kFirstGuardWords;; guard += kFirstGuardWords) {
    const Words value = Series(fractionWords + guard).compute(constant);
    if (tooCloseToBoundary(value, guard)) continue;
    if (value.size() <= guard) return {};
    return Words(value.begin() + static_cast<std::ptrdiff_t>(guard), value.end());
  }
}

}  // namespace kestra::numbers
