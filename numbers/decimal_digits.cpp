#include "numbers/decimal_digits.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "machine/messages.h"
#include "numbers/kernel.h"
#include "numbers/kernel_div.h"
#include "numbers/kernel_mul.h"

namespace kestra::numbers {
namespace {

using magnitude::ConstWordSpan;
using magnitude::kMaxWords;
using magnitude::Word;
using magnitude::WordSpan;

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (unsigned i = 0; i < 100; ++i) {
    t[2 * i] = char('0' + i / 10);
    t[2 * i + 1] = char('0' + i % 10);
  }
  return t;
}();

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

/// The value of the eight ASCII digits at p, read as one little-endian word: each step joins
/// neighbouring fields (digits into pairs, pairs into fours, fours into eight) by one multiply.
std::uint32_t eightDigitsValue(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  w -= 0x3030303030303030ULL;
  w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFULL;
  w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFULL;
  return std::uint32_t(w * 10000 + (w >> 32));
}

/// The value of the `count` ASCII digits at p (at most 19), eight at a time while eight are left.
std::uint64_t groupValue(const char* p, std::size_t count) {
  std::uint64_t v = 0;
  for (; count >= 8; count -= 8, p += 8) v = v * 100000000 + eightDigitsValue(p);
  for (; count > 0; --count, ++p) v = v * 10 + std::uint64_t(*p - '0');
  return v;
}

// Decimal conversion by divide and conquer over the powers 10^(g * 2^i), where 10^g is the largest
// power of ten in one digit: a number below 10^(2k) is split by one long division by 10^k into
// two halves of k decimal digits each, down to short numbers, which are taken apart one digit
// division at a time (g decimal digits per pass). Reading runs the same tree backwards: the two
// halves of a digit string are read separately and joined by one multiplication by 10^k.
//
// 10^k = 5^k * 2^k ends in k zero bits, nearly a third of its length: the powers are kept without
// their low zero digits, which makes every division and multiplication by them that much shorter.
template <class Digit>
class DecimalConverter {
 public:
  using Span = std::span<Digit>;
  using ConstSpan = std::span<const Digit>;

  static DecimalConverter& instance() {
    static DecimalConverter converter;
    return converter;
  }

  std::size_t toDecimal(std::span<char> out, ConstWordSpan a) {
    const ConstSpan n = load(a);
    if (n.empty()) {
      assert(!out.empty());
      out[0] = '0';
      return 1;
    }
    std::size_t level = 0;
    while (power(level).atMost(n)) ++level;
    const std::size_t width = kGroupDigits << level;
    assert(width <= text_.size());
    writeDigits(text_.data(), n, level);
    // The width is a power-of-two multiple of the group, so up to half of it is leading zeros:
    // skip them eight at a time (n is not zero, so a nonzero digit stops the scan).
    constexpr std::uint64_t kEightZeros = 0x3030303030303030ULL;
    std::size_t first = 0;
    for (std::uint64_t eight; first + 8 <= width; first += 8) {
      std::memcpy(&eight, text_.data() + first, 8);
      if (eight != kEightZeros) break;
    }
    while (text_[first] == '0') ++first;
    const std::size_t count = width - first;
    assert(out.size() >= count);
    std::memcpy(out.data(), text_.data() + first, count);
    return count;
  }

  std::size_t fromDecimal(WordSpan out, std::string_view digits) {
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string_view::npos) return 0;
    digits.remove_prefix(firstNonZero);
    // The value is at least 10^(length - 1): refuse what certainly passes the limit before work.
    const std::size_t limit = magnitude::wordLimit();
    if (digits.size() > maxDecimalDigits(limit)) raise(Msg::Overflow);
    const Mark mark(*this);
    Span value = allocate(digitsFor(digits.size()));
    const std::size_t n = readDigits(value, digits);
    const ConstSpan result(value.data(), n);
    const std::size_t words = n == 0 ? 0 : n * kWordsPerDigit - kernel::leadingZeros<Digit>(result[n - 1]) / 16;
    if (words > limit) raise(Msg::Overflow);
    assert(out.size() >= words);
    std::memcpy(out.data(), result.data(), words * sizeof(Word));  // words > 0: zero returned above
    return words;
  }

 private:
  static constexpr std::size_t kWordsPerDigit = sizeof(Digit) / sizeof(Word);
  static constexpr unsigned kGroupDigits = sizeof(Digit) == 2 ? 4 : sizeof(Digit) == 4 ? 9 : 19;
  static constexpr Digit kGroup = Digit(sizeof(Digit) == 2   ? 10000ULL
                                        : sizeof(Digit) == 4 ? 1000000000ULL
                                                             : 10000000000000000000ULL);
  // Below this many digits a number is taken apart by digit divisions, not split further.
  static constexpr std::size_t kBaseCaseDigits = sizeof(Digit) == 2 ? 40 : 16;
  static constexpr std::size_t kMaxDigits = kMaxWords / kWordsPerDigit + 2;
  static constexpr std::size_t kMaxLevels = 16;
  // Room for the powers up to twice the longest operand, and for the halves of the tree.
  static constexpr std::size_t kPowerRoom = 12 * kMaxDigits;
  static constexpr std::size_t kArenaRoom = 16 * kMaxDigits + kernel::mulScratchSize(2 * kMaxDigits);

  struct PowerPlace {
    std::size_t offset;
    std::size_t size;
    std::size_t zeros;
  };

  /// A power of ten as its digits above its low zero digits: the value is high * B^zeros.
  struct Power {
    ConstSpan high;
    std::size_t zeros;

    std::size_t size() const { return zeros + high.size(); }
    /// Whether this power is at most the normalized number n: n >= high * B^zeros exactly when
    /// n's digits above the low `zeros` are at least high.
    bool atMost(ConstSpan n) const {
      return n.size() >= size() && kernel::compare<Digit>(n.subspan(zeros), high) >= 0;
    }
  };

  // Temporary digits are taken from the arena in stack order; a Mark gives back all taken since.
  class Mark {
   public:
    explicit Mark(DecimalConverter& c) : c_(c), top_(c.arenaTop_) {}
    ~Mark() { c_.arenaTop_ = top_; }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

   private:
    DecimalConverter& c_;
    std::size_t top_;
  };

  Span allocate(std::size_t n) {
    assert(arenaTop_ + n <= arena_.size());
    Span s(arena_.data() + arenaTop_, n);
    arenaTop_ += n;
    return s;
  }

  static std::size_t digitsFor(std::size_t decimalDigits) {
    // log2(10) < 3.33 bits per decimal digit.
    return (decimalDigits * 333 / 100) / kernel::kDigitBits<Digit> + 3;
  }

  ConstSpan load(ConstWordSpan a) {
    assert(a.size() <= kMaxWords);
    const std::size_t n = (a.size() + kWordsPerDigit - 1) / kWordsPerDigit;
    if (n > 0) operand_[n - 1] = 0;
    if (!a.empty()) std::memcpy(operand_.data(), a.data(), a.size() * sizeof(Word));
    return ConstSpan(operand_.data(), n);
  }

  /// 10^(g * 2^level), computed by squaring on first use and kept.
  Power power(std::size_t level) {
    assert(level < kMaxLevels);
    while (powerCount_ <= level) {
      if (powerCount_ == 0) {
        powerDigits_[0] = kGroup;
        powers_[0] = {0, 1, 0};
      } else {
        // (high * B^z)^2 = high^2 * B^(2z); the square's own low zero digits are moved out too.
        const PowerPlace prev = powers_[powerCount_ - 1];
        const std::size_t offset = prev.offset + prev.size;
        assert(offset + 2 * prev.size <= powerDigits_.size());
        Span sq(powerDigits_.data() + offset, 2 * prev.size);
        const Mark mark(*this);
        Span scratch = allocate(kernel::mulScratchSize(prev.size));
        kernel::sqr<Digit>(sq, ConstSpan(powerDigits_.data() + prev.offset, prev.size), scratch);
        const std::size_t size = kernel::normalizedSize<Digit>(sq);
        std::size_t low = 0;
        while (sq[low] == 0) ++low;
        std::copy(sq.begin() + std::ptrdiff_t(low), sq.begin() + std::ptrdiff_t(size), sq.begin());
        powers_[powerCount_] = {offset, size - low, 2 * prev.zeros + low};
      }
      ++powerCount_;
    }
    const PowerPlace& place = powers_[level];
    return {ConstSpan(powerDigits_.data() + place.offset, place.size), place.zeros};
  }

  /// Writes n < 10^(g * 2^level) as exactly g * 2^level decimal digits, with leading zeros.
  void writeDigits(char* out, ConstSpan n, std::size_t level) {
    const std::size_t width = kGroupDigits << level;
    n = n.first(kernel::normalizedSize(n));
    if (level == 0 || n.size() <= kBaseCaseDigits) {
      writeDigitsShort(out, n, width);
      return;
    }
    const Power p = power(level - 1);
    if (n.size() < p.size()) {
      std::memset(out, '0', width / 2);
      writeDigits(out + width / 2, n, level - 1);
      return;
    }
    // n / (high * B^z): n's low z digits go to the remainder as they are, the rest is divided by high.
    const Mark mark(*this);
    const ConstSpan nHigh = n.subspan(p.zeros);
    Span q = allocate(nHigh.size() - p.high.size() + 1);
    Span r = allocate(p.size());
    Span scratch = allocate(kernel::divScratchSize(nHigh.size(), p.high.size()));
    std::copy(n.begin(), n.begin() + std::ptrdiff_t(p.zeros), r.begin());
    kernel::divRem<Digit>(q, r.subspan(p.zeros), nHigh, p.high, scratch);
    writeDigits(out, q, level - 1);
    writeDigits(out + width / 2, r, level - 1);
  }

  /// Writes n as exactly `width` decimal digits by repeated division by 10^g.
  void writeDigitsShort(char* out, ConstSpan n, std::size_t width) {
    const Mark mark(*this);
    Span work = allocate(n.size());
    std::copy(n.begin(), n.end(), work.begin());
    std::size_t size = n.size();
    char* end = out + width;
    while (size > 0) {
      Digit group = kernel::divDigit<Digit>(work.first(size), work.first(size), kGroup);
      if (work[size - 1] == 0) --size;
      // Two digits per division, from a table of the pairs 00..99.
      for (unsigned i = 0; i < kGroupDigits / 2; ++i) {
        const Digit rest = Digit(group / 100);
        end -= 2;
        std::memcpy(end, kDigitPairs.data() + 2 * unsigned(group - rest * 100), 2);
        group = rest;
      }
      if constexpr (kGroupDigits % 2 != 0) *--end = char('0' + group);
    }
    assert(end >= out);
    std::memset(out, '0', std::size_t(end - out));
  }

  /// Reads a digit string into `out`, returning the normalized length.
  std::size_t readDigits(Span out, std::string_view digits) {
    std::size_t level = 0;
    while ((std::size_t(kGroupDigits) << (level + 1)) < digits.size()) ++level;
    if (digits.size() <= kBaseCaseDigits * kGroupDigits || level == 0) return readDigitsShort(out, digits);
    const std::size_t lowWidth = std::size_t(kGroupDigits) << level;
    const std::string_view highText = digits.substr(0, digits.size() - lowWidth);
    const std::string_view lowText = digits.substr(digits.size() - lowWidth);
    const Power p = power(level);
    const Mark mark(*this);
    Span high = allocate(digitsFor(highText.size()));
    Span low = allocate(digitsFor(lowText.size()));
    const std::size_t highSize = readDigits(high, highText);
    const std::size_t lowSize = readDigits(low, lowText);
    std::fill(out.begin(), out.end(), Digit(0));
    if (highSize > 0) {  // high * p = (high * p.high) * B^zeros
      const std::size_t productSize = highSize + p.high.size();
      assert(p.zeros + productSize <= out.size());
      Span scratch = allocate(kernel::mulScratchSize(std::max(highSize, p.high.size())));
      kernel::mul<Digit>(out.subspan(p.zeros, productSize), ConstSpan(high.data(), highSize), p.high, scratch);
    }
    if (lowSize > 0) {
      [[maybe_unused]] const Digit carry = kernel::add<Digit>(out, out, ConstSpan(low.data(), lowSize));
      assert(carry == 0);
    }
    return kernel::normalizedSize<Digit>(out);
  }

  /// Reads a short digit string by Horner's rule, g decimal digits per step.
  static std::size_t readDigitsShort(Span out, std::string_view digits) {
    std::size_t size = 0;
    std::size_t pos = 0;
    std::size_t take = digits.size() % kGroupDigits;
    if (take == 0) take = kGroupDigits;
    while (pos < digits.size()) {
      const Digit group = Digit(groupValue(digits.data() + pos, take));
      const Digit scale = Digit(kPowersOfTen[take]);
      pos += take;
      take = kGroupDigits;
      Span value = out.first(size);
      Digit carry = kernel::mulDigit<Digit>(value, value, scale);
      if (carry != 0) out[size++] = carry;
      value = out.first(size);
      carry = kernel::addDigit<Digit>(value, value, group);
      if (carry != 0) out[size++] = carry;
    }
    return size;
  }

  std::array<Digit, kMaxDigits> operand_{};
  // A number of d decimal digits is written as at most 2d digits with leading zeros (toDecimal).
  std::array<char, 2 * maxDecimalDigits(kMaxWords) + kGroupDigits> text_{};
  std::array<Digit, kPowerRoom> powerDigits_{};
  std::array<PowerPlace, kMaxLevels> powers_{};
  std::size_t powerCount_ = 0;
  std::array<Digit, kArenaRoom> arena_{};
  std::size_t arenaTop_ = 0;
};

}  // namespace

// The 32-bit kernel converts on pairs of digits, as it multiplies and divides (magnitude.cpp).
std::size_t toDecimal(std::span<char> out, ConstWordSpan a) {
  if (magnitude::digitBits() == 16) return DecimalConverter<std::uint16_t>::instance().toDecimal(out, a);
  return DecimalConverter<std::uint64_t>::instance().toDecimal(out, a);
}

std::size_t fromDecimal(WordSpan out, std::string_view digits) {
  if (magnitude::digitBits() == 16) return DecimalConverter<std::uint16_t>::instance().fromDecimal(out, digits);
  return DecimalConverter<std::uint64_t>::instance().fromDecimal(out, digits);
}

}  // namespace kestra::numbers
