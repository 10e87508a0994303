// The digit-width instances of the kernel templates (work areas, loading words into digits and
// storing them back, the word limit) and the entry points that dispatch to the instance selected
// at start-up.
#include "numbers/magnitude.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "machine/messages.h"
#include "numbers/byte_copy.h"
#include "numbers/kernel.h"
#include "numbers/kernel_div.h"
#include "numbers/kernel_mul.h"

namespace kestra::numbers::magnitude {
namespace {

static_assert(std::endian::native == std::endian::little,
              "a word array is read as an array of wider digits");

// Work areas of one kernel instance: operands are copied in (a 32-bit digit is two words, an odd
// length padded with a zero word), worked on, and the result copied out. Copying in first is
// what lets every result alias any operand.
template <class Digit>
struct WorkArea {
  static constexpr std::size_t kWordsPerDigit = sizeof(Digit) / sizeof(Word);
  static constexpr std::size_t kDigits = kMaxWords / kWordsPerDigit + 2;
  Digit a[kDigits];
  Digit b[kDigits];
  Digit r[2 * kDigits];
  Digit q[kDigits];
  Digit scratch[kernel::mulScratchSize(kDigits) + kernel::divScratchSize(kDigits, kDigits)];
};

template <class Digit>
WorkArea<Digit>& work() {
  static WorkArea<Digit> area;
  return area;
}

std::size_t gLimit = 542;

[[noreturn]] void overflow() { raise(Msg::Overflow); }

template <class Digit>
struct Instance {
  using Span = std::span<Digit>;
  using ConstSpan = std::span<const Digit>;
  static constexpr std::size_t kWordsPerDigit = WorkArea<Digit>::kWordsPerDigit;

  static ConstSpan load(ConstWordSpan words, Digit* dst) {
    assert(words.size() <= kMaxWords);
    const std::size_t n = (words.size() + kWordsPerDigit - 1) / kWordsPerDigit;
    if (n > 0) dst[n - 1] = 0;
    if (!words.empty()) copyBytes(dst, words.data(), words.size() * sizeof(Word));
    return ConstSpan(dst, n);
  }

  /// Word length of a digit array once its high zero words are gone.
  static std::size_t wordLength(ConstSpan digits) {
    const std::size_t n = kernel::normalizedSize(digits);
    if (n == 0) return 0;
    return n * kWordsPerDigit - kernel::leadingZeros<Digit>(digits[n - 1]) / 16;
  }

  static std::size_t store(WordSpan out, ConstSpan digits, std::size_t words) {
    assert(out.size() >= words);
    if (words > 0) copyBytes(out.data(), digits.data(), words * sizeof(Word));
    return words;
  }

  /// Stores a result that must fit the word limit.
  static std::size_t storeLimited(WordSpan out, ConstSpan digits) {
    const std::size_t words = wordLength(digits);
    if (words > gLimit) overflow();
    return store(out, digits, words);
  }

  static std::size_t add(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    ConstSpan y = load(b, w.b);
    if (x.size() < y.size()) std::swap(x, y);
    Span r(w.r, x.size() + 1);
    r[x.size()] = kernel::add<Digit>(r, x, y);
    return storeLimited(out, r);
  }

  static std::size_t subtract(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    ConstSpan y = load(b, w.b);
    assert(kernel::compare(x, y) >= 0);
    Span r(w.r, x.size());
    [[maybe_unused]] const Digit borrow = kernel::sub<Digit>(r, x, y);
    assert(borrow == 0);
    return store(out, r, wordLength(r));
  }

  static std::size_t multiply(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
    if (a.empty() || b.empty()) return 0;
    if (a.size() + b.size() > gLimit + 1) overflow();
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    ConstSpan y = load(b, w.b);
    Span r(w.r, x.size() + y.size());
    kernel::mul<Digit>(r, x, y, Span(w.scratch));
    return storeLimited(out, r);
  }

  /// The product of operands whose sizes sum to at most kMaxWords, without the word limit.
  static std::size_t multiplyFull(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
    if (a.empty() || b.empty()) return 0;
    assert(a.size() + b.size() <= kMaxWords);
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    ConstSpan y = load(b, w.b);
    Span r(w.r, x.size() + y.size());
    kernel::mul<Digit>(r, x, y, Span(w.scratch));
    return store(out, r, wordLength(r));
  }

  static std::size_t square(WordSpan out, ConstWordSpan a) {
    if (a.empty()) return 0;
    if (2 * a.size() > gLimit + 1) overflow();
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    Span r(w.r, 2 * x.size());
    kernel::sqr<Digit>(r, x, Span(w.scratch));
    return storeLimited(out, r);
  }

  static DivisionLengths divide(WordSpan q, WordSpan r, ConstWordSpan n, ConstWordSpan d) {
    auto& w = work<Digit>();
    ConstSpan x = load(n, w.a);
    ConstSpan y = load(d, w.b);
    if (kernel::compare(x, y) < 0) {
      return {0, store(r, x, n.size())};
    }
    Span quot(w.q, x.size() - y.size() + 1);
    if constexpr (sizeof(Digit) == 8) {
      if (y.size() >= 2 && bitLength(x) - bitLength(y) < 63) return divideShortQuotient(q, r, x, y);
    }
    Span rem(w.r, y.size());
    if (y.size() == 1) {
      rem[0] = kernel::divDigit<Digit>(quot, x, y[0]);
    } else {
      kernel::divRem<Digit>(quot, rem, x, y, Span(w.scratch));
    }
    const std::size_t qWords = wordLength(quot);
    const std::size_t rWords = wordLength(rem);
    return {store(q, quot, qWords), store(r, rem, rWords)};
  }

  static std::size_t bitLength(ConstSpan a) {
    return a.size() * kernel::kDigitBits<Digit> - kernel::leadingZeros<Digit>(a.back());
  }

  /// The digit-wide bit field of `a` that starts at bit `at` (bits past the top read as zero).
  static Digit bitsAt(ConstSpan a, std::size_t at) {
    constexpr unsigned kBits = kernel::kDigitBits<Digit>;
    const std::size_t i = at / kBits;
    const unsigned shift = unsigned(at % kBits);
    const Digit low = i < a.size() ? a[i] : Digit(0);
    const Digit high = i + 1 < a.size() ? a[i + 1] : Digit(0);
    return shift == 0 ? low : Digit((low >> shift) | (high << (kBits - shift)));
  }

  /// Division whose quotient is below 2^63 (n < d * 2^63, n >= d, d of two digits or more), as in
  /// a Euclid loop: the quotient is estimated from the top 128 bits of n over the top 64 bits of
  /// d plus one, which is never too large and at most two too small; n - q * d is formed in one
  /// pass and the few missing subtractions of d follow. No normalising shifts are needed.
  static DivisionLengths divideShortQuotient(WordSpan q, WordSpan r, ConstSpan x, ConstSpan y) {
    using Wide = kernel::Wide<Digit>;
    constexpr unsigned kBits = kernel::kDigitBits<Digit>;
    auto& w = work<Digit>();
    const std::size_t s = bitLength(y) - kBits;
    const Wide nTop = (Wide(bitsAt(x, s + kBits)) << kBits) | bitsAt(x, s);
    const Wide dTop = Wide(bitsAt(y, s)) + 1;
    Digit quotient = Digit(nTop / dTop);
    // The remainder is worked on in the dividend's copy (x lies in w.a).
    assert(x.data() == w.a);
    Span rem(w.a, x.size());
    const std::size_t m = y.size();
    if (quotient != 0) {
      const Digit borrow = kernel::subMulDigit<Digit>(rem.first(m), y, quotient);
      [[maybe_unused]] const Digit out = kernel::subDigit<Digit>(rem.subspan(m), rem.subspan(m), borrow);
      assert(out == 0);
    }
    std::size_t size = kernel::normalizedSize<Digit>(rem);
    while (kernel::compare<Digit>(ConstSpan(rem.data(), size), y) >= 0) {
      [[maybe_unused]] const Digit out = kernel::sub<Digit>(rem.first(size), ConstSpan(rem.data(), size), y);
      assert(out == 0);
      ++quotient;
      size = kernel::normalizedSize<Digit>(rem.first(size));
    }
    w.q[0] = quotient;
    const ConstSpan quot(w.q, 1);
    const ConstSpan remainder(rem.data(), size);
    return {store(q, quot, wordLength(quot)), store(r, remainder, wordLength(remainder))};
  }

  static std::size_t addWord(WordSpan out, ConstWordSpan a, Word v) {
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    Span r(w.r, x.size() + 1);
    r[x.size()] = kernel::addDigit<Digit>(r, x, Digit(v));
    return storeLimited(out, r);
  }

  static Difference subtractWord(WordSpan out, ConstWordSpan a, Word v) {
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    if (x.size() <= 1 && (x.empty() ? Digit(0) : x[0]) < v) {
      w.r[0] = Digit(v - (x.empty() ? Digit(0) : x[0]));
      return {store(out, ConstSpan(w.r, 1), 1), true};
    }
    Span r(w.r, x.size());
    kernel::subDigit<Digit>(r, x, Digit(v));
    return {store(out, r, wordLength(r)), false};
  }

  static std::size_t multiplyWord(WordSpan out, ConstWordSpan a, Word v) {
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    Span r(w.r, x.size() + 1);
    r[x.size()] = kernel::mulDigit<Digit>(r, x, Digit(v));
    return storeLimited(out, r);
  }

  static WordDivision divideWord(WordSpan out, ConstWordSpan a, Word v) {
    auto& w = work<Digit>();
    ConstSpan x = load(a, w.a);
    Span r(w.r, x.size());
    const Digit rem = kernel::divDigit<Digit>(r, x, Digit(v));
    return {store(out, r, wordLength(r)), Word(rem)};
  }
};

// The operations that depend on the digit width, one table per kernel instance.
struct Table {
  unsigned digitBits;
  std::size_t (*add)(WordSpan, ConstWordSpan, ConstWordSpan);
  std::size_t (*subtract)(WordSpan, ConstWordSpan, ConstWordSpan);
  std::size_t (*multiply)(WordSpan, ConstWordSpan, ConstWordSpan);
  std::size_t (*multiplyFull)(WordSpan, ConstWordSpan, ConstWordSpan);
  std::size_t (*square)(WordSpan, ConstWordSpan);
  DivisionLengths (*divide)(WordSpan, WordSpan, ConstWordSpan, ConstWordSpan);
  std::size_t (*addWord)(WordSpan, ConstWordSpan, Word);
  Difference (*subtractWord)(WordSpan, ConstWordSpan, Word);
  std::size_t (*multiplyWord)(WordSpan, ConstWordSpan, Word);
  WordDivision (*divideWord)(WordSpan, ConstWordSpan, Word);
};

// The 16-bit table runs every operation on 16-bit digits. The 32-bit table runs the linear
// operations on 32-bit digits and the quadratic ones (multiply, square, long division) on pairs of
// 32-bit digits at a time, as 64-bit limbs with 128-bit products: the same arithmetic on wider
// units, a quarter of the machine multiplications. Every path computes the exact result, so the
// tables agree word for word.
template <class Digit, class LongDigit>
constexpr Table makeTable() {
  using I = Instance<Digit>;
  using L = Instance<LongDigit>;
  return {kernel::kDigitBits<Digit>, &I::add,         &I::subtract,     &L::multiply,     &L::multiplyFull,
          &L::square,                &L::divide,       &I::addWord,      &I::subtractWord, &I::multiplyWord,
          &I::divideWord};
}

constexpr Table kTable16 = makeTable<std::uint16_t, std::uint16_t>();
constexpr Table kTable32 = makeTable<std::uint32_t, std::uint64_t>();

const Table* gTable = &kTable32;

}  // namespace

void selectKernel(unsigned digitBits, std::size_t limit) {
  assert((digitBits == 16 || digitBits == 32) && limit <= kMaxWords);
  gTable = digitBits == 16 ? &kTable16 : &kTable32;
  gLimit = limit;
}

unsigned digitBits() { return gTable->digitBits; }
std::size_t wordLimit() { return gLimit; }

std::size_t normalizedLength(ConstWordSpan a) { return kernel::normalizedSize(a); }

int compare(ConstWordSpan a, ConstWordSpan b) { return kernel::compare(a, b); }

std::size_t add(WordSpan out, ConstWordSpan a, ConstWordSpan b) { return gTable->add(out, a, b); }

std::size_t subtract(WordSpan out, ConstWordSpan a, ConstWordSpan b) { return gTable->subtract(out, a, b); }

Difference difference(WordSpan out, ConstWordSpan a, ConstWordSpan b) {
  if (compare(a, b) >= 0) return {gTable->subtract(out, a, b), false};
  return {gTable->subtract(out, b, a), true};
}

std::size_t multiply(WordSpan out, ConstWordSpan a, ConstWordSpan b) { return gTable->multiply(out, a, b); }

std::size_t multiplyFull(WordSpan out, ConstWordSpan a, ConstWordSpan b) { return gTable->multiplyFull(out, a, b); }

std::size_t square(WordSpan out, ConstWordSpan a) { return gTable->square(out, a); }

DivisionLengths divide(WordSpan q, WordSpan r, ConstWordSpan n, ConstWordSpan d) {
  if (d.empty()) raise(Msg::DivisionByZero);
  return gTable->divide(q, r, n, d);
}

EuclideanResult divideEuclidean(WordSpan q, WordSpan r, ConstWordSpan n, bool nNegative, ConstWordSpan d,
                                bool dNegative) {
  if (d.empty()) raise(Msg::DivisionByZero);
  // A negative dividend needs d after the division, which may have overwritten it.
  static Word divisor[kMaxWords];
  ConstWordSpan dCopy = d;
  if (nNegative) {
    std::copy(d.begin(), d.end(), divisor);
    dCopy = ConstWordSpan(divisor, d.size());
  }
  DivisionLengths lengths = gTable->divide(q, r, n, dCopy);
  if (nNegative && lengths.remainder > 0) {
    // Round the quotient away from zero so that the remainder becomes d - r, never negative.
    lengths.quotient = gTable->addWord(q, q.first(lengths.quotient), 1);
    lengths.remainder = gTable->subtract(r, dCopy, r.first(lengths.remainder));
  }
  const bool negative = lengths.quotient > 0 && nNegative != dNegative;
  return {lengths.quotient, negative, lengths.remainder};
}

std::size_t addWord(WordSpan out, ConstWordSpan a, Word w) { return gTable->addWord(out, a, w); }

Difference subtractWord(WordSpan out, ConstWordSpan a, Word w) { return gTable->subtractWord(out, a, w); }

std::size_t multiplyWord(WordSpan out, ConstWordSpan a, Word w) { return gTable->multiplyWord(out, a, w); }

WordDivision divideWord(WordSpan out, ConstWordSpan a, Word w) {
  if (w == 0) raise(Msg::DivisionByZero);
  return gTable->divideWord(out, a, w);
}

}  // namespace kestra::numbers::magnitude
