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

// Word-aligned moves need no digits: the shifts work on the words themselves.
std::size_t copyWords(WordSpan out, ConstWordSpan a, std::size_t at) {
  assert(out.size() >= a.size() + at);
  std::memmove(out.data() + at, a.data(), a.size() * sizeof(Word));
  return a.size() + at;
}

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

std::size_t multiplySmall(WordSpan out, ConstWordSpan a, std::uint64_t w) {
  if (a.empty() || w == 0) return 0;
  const std::size_t n = a.size();
  const std::size_t wWords = (static_cast<std::size_t>(std::bit_width(w)) + 15) / 16;
  // The product has n + wWords or n + wWords - 1 words; only the second case can pass the limit
  // exactly, and the general path checks that one before writing.
  if (n + wWords > gLimit) {
    const Word ww[4] = {Word(w), Word(w >> 16), Word(w >> 32), Word(w >> 48)};
    return gTable->multiply(out, a, ConstWordSpan(ww, wWords));
  }
  assert(out.size() >= n + wWords);
  // Four words at a time as one 64-bit digit; each is read before the same place is written.
  const std::size_t full = n / 4;
  std::uint64_t carry = 0;
  const Word* src = a.data();
  Word* dst = out.data();
  std::size_t i = 0;
#if defined(__x86_64__)
  // Four 64-bit digits a step: the four products are independent, and their halves are summed in
  // one add-with-carry chain, so the carry costs one instruction per digit instead of a chain of
  // two. Written out, as compilers break such chains up and spill the double-width products. All
  // four digits are read before any is written, so out may be a.
  for (; i + 4 <= full; i += 4) {
    std::uint64_t r0, r1, r2, h0, h1, h2;
    asm("movq %[w], %%rax\n\t"
        "mulq 0(%[s])\n\t"
        "movq %%rax, %[r0]\n\t"
        "movq %%rdx, %[h0]\n\t"
        "movq %[w], %%rax\n\t"
        "mulq 8(%[s])\n\t"
        "movq %%rax, %[r1]\n\t"
        "movq %%rdx, %[h1]\n\t"
        "movq %[w], %%rax\n\t"
        "mulq 16(%[s])\n\t"
        "movq %%rax, %[r2]\n\t"
        "movq %%rdx, %[h2]\n\t"
        "movq %[w], %%rax\n\t"
        "mulq 24(%[s])\n\t"
        "addq %[c], %[r0]\n\t"
        "adcq %[h0], %[r1]\n\t"
        "adcq %[h1], %[r2]\n\t"
        "adcq %[h2], %%rax\n\t"
        "adcq $0, %%rdx\n\t"  // no overflow: a high half is at most 2^64 - 2
        "movq %[r0], 0(%[d])\n\t"
        "movq %[r1], 8(%[d])\n\t"
        "movq %[r2], 16(%[d])\n\t"
        "movq %%rax, 24(%[d])\n\t"
        "movq %%rdx, %[c]"
        : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [h0] "=&r"(h0), [h1] "=&r"(h1), [h2] "=&r"(h2),
          [c] "+r"(carry)
        : [s] "r"(src + 4 * i), [d] "r"(dst + 4 * i), [w] "r"(w)
        : "rax", "rdx", "cc", "memory");
  }
#endif
  for (; i < full; ++i) {
    std::uint64_t x;
    std::memcpy(&x, src + 4 * i, sizeof x);
    const unsigned __int128 p = static_cast<unsigned __int128>(x) * w;
    const std::uint64_t low = static_cast<std::uint64_t>(p) + carry;
    carry = static_cast<std::uint64_t>(p >> 64) + (low < carry ? 1 : 0);
    std::memcpy(dst + 4 * i, &low, sizeof low);
  }
  // The last n % 4 words and the carry: below 2^112, written word by word to stay in bounds.
  std::uint64_t tail = 0;
  for (std::size_t i = 4 * full; i < n; ++i) tail |= std::uint64_t{a[i]} << (16 * (i - 4 * full));
  unsigned __int128 rest = static_cast<unsigned __int128>(tail) * w + carry;
  const std::size_t length = n + wWords;
  for (std::size_t i = 4 * full; i < length; ++i) {
    out[i] = Word(rest);
    rest >>= 16;
  }
  return out[length - 1] == 0 ? length - 1 : length;
}

std::size_t multiplyAddSmall(WordSpan out, ConstWordSpan a, std::uint64_t w, ConstWordSpan b) {
  if (a.empty() || w == 0) {
    if (!b.empty()) std::memmove(out.data(), b.data(), b.size() * sizeof(Word));
    return b.size();
  }
  using Limb = std::uint64_t;
  const std::size_t wWords = (static_cast<std::size_t>(std::bit_width(w)) + 15) / 16;
  const std::size_t bound = std::max(a.size() + wWords, b.size()) + 1;
  if (bound > gLimit) {
    // Near the limit the two steps judge the exact result.
    static Word product[kMaxWords + 4];
    const std::size_t n = multiplySmall(WordSpan(product, kMaxWords + 4), a, w);
    return add(out, ConstWordSpan(product, n), b);
  }
  assert(out.size() >= bound);
  const std::size_t limbs = (bound + 3) / 4;
  Limb x[kMaxWords / 4 + 2];
  Limb y[kMaxWords / 4 + 2];
  std::memset(x, 0, limbs * sizeof(Limb));
  std::memset(y, 0, limbs * sizeof(Limb));
  std::memcpy(x, a.data(), a.size() * sizeof(Word));
  if (!b.empty()) std::memcpy(y, b.data(), b.size() * sizeof(Word));
  Limb carry = 0;
  for (std::size_t i = 0; i < limbs; ++i) {
    const unsigned __int128 p = static_cast<unsigned __int128>(x[i]) * w + y[i] + carry;
    x[i] = static_cast<Limb>(p);
    carry = static_cast<Limb>(p >> 64);
  }
  std::memcpy(out.data(), x, bound * sizeof(Word));
  return normalizedLength(out.first(bound));
}

std::size_t shiftUpWords(WordSpan out, ConstWordSpan a, std::size_t k) {
  if (a.empty()) return 0;
  if (a.size() + k > gLimit) raise(Msg::Overflow);
  const std::size_t length = copyWords(out, a, k);
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(k), Word(0));
  return length;
}

std::size_t shiftDownWords(WordSpan out, ConstWordSpan a, std::size_t k) {
  if (k >= a.size()) return 0;
  assert(out.size() >= a.size() - k);
  std::memmove(out.data(), a.data() + k, (a.size() - k) * sizeof(Word));
  return a.size() - k;
}

std::size_t shiftUpBits(WordSpan out, ConstWordSpan a, std::size_t bits) {
  if (a.empty()) return 0;
  const std::size_t words = bits / 16;
  const unsigned rest = unsigned(bits % 16);
  const Word top = rest == 0 ? Word(0) : Word(a.back() >> (16 - rest));
  const std::size_t length = a.size() + words + (top != 0 ? 1 : 0);
  if (length > gLimit) raise(Msg::Overflow);
  assert(out.size() >= length);
  if (rest == 0) return shiftUpWords(out, a, words);
  // From the top down, so that out may be a.
  for (std::size_t i = a.size(); i-- > 0;) {
    const Word below = i > 0 ? Word(a[i - 1] >> (16 - rest)) : Word(0);
    const Word shifted = Word(Word(a[i] << rest) | below);
    if (i + 1 == a.size() && top != 0) out[i + words + 1] = top;
    out[i + words] = shifted;
  }
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(words), Word(0));
  return length;
}

std::size_t shiftDownBits(WordSpan out, ConstWordSpan a, std::size_t bits) {
  const std::size_t words = bits / 16;
  const unsigned rest = unsigned(bits % 16);
  if (words >= a.size()) return 0;
  if (rest == 0) return shiftDownWords(out, a, words);
  const std::size_t n = a.size() - words;
  assert(out.size() >= n);
  for (std::size_t i = 0; i < n; ++i) {
    const Word above = i + 1 < n ? Word(a[i + words + 1] << (16 - rest)) : Word(0);
    out[i] = Word(Word(a[i + words] >> rest) | above);
  }
  return n > 0 && out[n - 1] == 0 ? n - 1 : n;
}

}  // namespace kestra::numbers::magnitude
