// The integer kernel against GMP, for both digit widths, on seeded random operands up to the word limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "machine/messages.h"
#include "numbers/decimal_digits.h"
#include "numbers/gcd.h"
#include "numbers/kernel_div.h"
#include "numbers/limb_loops.h"
#include "numbers/magnitude.h"
#include "tests/unit/gmp_oracle.h"

namespace kestra::numbers {
namespace {

namespace mag = magnitude;
using Words = std::vector<mag::Word>;

// The word limit of the build under test: 542 (standard) or 846 (large).
std::size_t gLimit = 542;

// --- GMP bridge -----------------------------------------------------------------------------

using testing::Mpz;

// Prints the most significant word first, separating words with underscores and not padding them,
// so {0xAB, 0x1} prints as 1_ab. An empty magnitude prints as 0.
std::string hex(const Words& w) {
  if (w.empty()) return "0";
  std::ostringstream s;
  s << std::hex;
  for (std::size_t i = w.size(); i-- > 0;) s << (i + 1 == w.size() ? "" : "_") << w[i];
  return s.str();
}

// --- Operands --------------------------------------------------------------------------------

// Lengths around digit, limb and Karatsuba boundaries; the limit's neighbours are added per build.
constexpr std::size_t kFixedLengths[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,   15,  16,  17,  31,  32,  33,  47,
                                         48, 49, 63, 64, 65, 95, 96, 97, 127, 128, 129, 191, 255, 300, 400, 511};

std::vector<std::size_t> lengths() {
  std::vector<std::size_t> all(std::begin(kFixedLengths), std::end(kFixedLengths));
  // With the standard limit of 542 this adds 270, 271, 272, 540, 541 and 542, so half-limit
  // operands whose products reach the limit are covered.
  for (std::size_t near : {gLimit / 2 - 1, gLimit / 2, gLimit / 2 + 1, gLimit - 2, gLimit - 1, gLimit}) {
    all.push_back(near);
  }
  return all;
}

// kCount only counts the patterns, so `rng() % kCount` picks one of the five. If it were passed
// in, makeOperand would leave every word zero.
enum class Pattern { Random, AllOnes, TopOne, HighBitThenOnes, Sparse, kCount };

Words makeOperand(std::mt19937_64& rng, std::size_t length, Pattern pattern) {
  Words w(length);
  for (std::size_t i = 0; i < length; ++i) {
    switch (pattern) {
      case Pattern::Random: w[i] = mag::Word(rng()); break;
      case Pattern::AllOnes: w[i] = 0xFFFF; break;
      // TopOne keeps the top word at 1, the shortest top digit. HighBitThenOnes puts a lone high
      // bit over all-ones words.
      case Pattern::TopOne: w[i] = i + 1 == length ? 1 : mag::Word(rng()); break;
      case Pattern::HighBitThenOnes: w[i] = i + 1 == length ? 0x8000 : 0xFFFF; break;
      case Pattern::Sparse: w[i] = rng() % 4 == 0 ? mag::Word(rng()) : 0; break;
      case Pattern::kCount: break;
    }
  }
  // Random and Sparse can draw a zero top word. An odd replacement keeps every operand normalized,
  // so its length is its significant length and the reference reads the same number.
  if (length > 0 && w.back() == 0) w.back() = mag::Word(rng() | 1);
  return w;
}

std::size_t pickLength(std::mt19937_64& rng) {
  const std::vector<std::size_t> all = lengths();
  // One draw in three is a uniform length in [0, gLimit]. The rest take a boundary length, held at
  // the limit.
  if (rng() % 3 == 0) return rng() % (gLimit + 1);
  const std::size_t length = all[rng() % all.size()];
  return length > gLimit ? gLimit : length;
}

Words randomOperand(std::mt19937_64& rng) {
  return makeOperand(rng, pickLength(rng), Pattern(rng() % std::size_t(Pattern::kCount)));
}

// --- Results ---------------------------------------------------------------------------------

// What an operation produced: its words (and flags folded into `extra`), or the error raised.
struct Outcome {
  // Set when the kernel raised a BasicError, or when the reference predicts one. Value, extra and
  // negative then stay empty or false, so the defaulted comparison matches two error outcomes by
  // message alone.
  std::optional<Msg> error;
  Words value;
  // The second result of an operation, such as a remainder or decimal text, compared word for word
  // like the value.
  Words extra;
  bool negative = false;
  bool operator==(const Outcome&) const = default;
};

std::string describe(const Outcome& o) {
  if (o.error) return "error " + std::string(messageText(*o.error));
  return (o.negative ? "-" : "") + hex(o.value) + (o.extra.empty() ? "" : " / " + hex(o.extra));
}

// Only BasicError becomes an Outcome. Any other exception leaves the test.
Outcome run(const std::function<Outcome()>& op) {
  try {
    return op();
  } catch (const BasicError& e) {
    Outcome o;
    o.error = e.msg;
    return o;
  }
}

Outcome fromMpz(const Mpz& z) {
  Outcome o;
  // Mirrors the kernel's Overflow rule: more than 16 bits per allowed word is refused. With the
  // 542-word limit, anything above 8672 bits is an error.
  if (mpz_sizeinbase(z.get(), 2) > 16 * gLimit && mpz_sgn(z.get()) != 0) {
    o.error = Msg::Overflow;
    return o;
  }
  o.negative = mpz_sgn(z.get()) < 0;
  Mpz a;
  mpz_abs(a.get(), z.get());
  // The result is stored as magnitude words plus a separate sign, the way the kernel returns
  // differences.
  o.value = a.words();
  return o;
}

Outcome valueOutcome(Words w, std::size_t length, bool negative = false) {
  // Cuts the buffer to the length the kernel returned, dropping the 0xDEAD filler beyond it.
  w.resize(length);
  Outcome o;
  o.value = std::move(w);
  o.negative = negative;
  return o;
}

Words wordsOf(unsigned long long v) {
  Words w;
  // Little-endian 16-bit words with no zero top word. 0x10002 becomes {2, 1}, and 0 becomes the
  // empty vector.
  for (; v != 0; v >>= 16) w.push_back(mag::Word(v));
  return w;
}

/// The lowest four words of `b` as one 64-bit multiplier.
std::uint64_t lowWordsOf(const Words& b) {
  std::uint64_t x = 0;
  // Reads from the highest of the first four words down, so b[0] ends in the low bits. {1, 2}
  // gives 0x00020001, and an empty b gives 0.
  for (std::size_t i = std::min<std::size_t>(b.size(), 4); i-- > 0;) x = (x << 16) | b[i];
  return x;
}

// One kernel operation on two operands and a word, both as the kernel computes it and as GMP does.
struct Operation {
  const char* name;
  // Kernel and reference share one signature. Each ignores the operands its operation does not
  // use.
  Outcome (*kernel)(const Words& a, const Words& b, mag::Word w);
  Outcome (*reference)(const Words& a, const Words& b, mag::Word w);
};

// Two words past the kernel's maximum, filled with 0xDEAD. A word the kernel counts in its length
// but never writes shows up as a mismatch.
Words buffer() { return Words(mag::kMaxWords + 2, 0xDEAD); }

constexpr Operation kOperations[] = {
    {"add",
     [](const Words& a, const Words& b, mag::Word) {
       Words r = buffer();
       return valueOutcome(r, mag::add(r, a, b));
     },
     [](const Words& a, const Words& b, mag::Word) {
       Mpz r;
       mpz_add(r.get(), Mpz(a).get(), Mpz(b).get());
       return fromMpz(r);
     }},
    {"difference",
     [](const Words& a, const Words& b, mag::Word) {
       Words r = buffer();
       // Returns the magnitude length and a sign flag for a - b, which valueOutcome carries into
       // the outcome.
       const auto d = mag::difference(r, a, b);
       return valueOutcome(r, d.length, d.negative);
     },
     [](const Words& a, const Words& b, mag::Word) {
       Mpz r;
       mpz_sub(r.get(), Mpz(a).get(), Mpz(b).get());
       return fromMpz(r);
     }},
    {"multiply",
     [](const Words& a, const Words& b, mag::Word) {
       Words r = buffer();
       return valueOutcome(r, mag::multiply(r, a, b));
     },
     [](const Words& a, const Words& b, mag::Word) {
       Mpz r;
       mpz_mul(r.get(), Mpz(a).get(), Mpz(b).get());
       return fromMpz(r);
     }},
    {"square",
     [](const Words& a, const Words&, mag::Word) {
       Words r = buffer();
       return valueOutcome(r, mag::square(r, a));
     },
     [](const Words& a, const Words&, mag::Word) {
       Mpz r;
       mpz_mul(r.get(), Mpz(a).get(), Mpz(a).get());
       return fromMpz(r);
     }},
    {"divide",
     [](const Words& a, const Words& b, mag::Word) {
       Words q = buffer();
       Words r = buffer();
       const auto len = mag::divide(q, r, a, b);
       Outcome o = valueOutcome(q, len.quotient);
       // Only the remainder's reported length is kept, so an empty remainder means zero, as in
       // r.words() from the reference.
       o.extra = Words(r.begin(), r.begin() + std::ptrdiff_t(len.remainder));
       return o;
     },
     [](const Words& a, const Words& b, mag::Word) {
       Outcome o;
       // The empty magnitude is zero. The reference predicts DivisionByZero instead of asking GMP.
       if (b.empty()) {
         o.error = Msg::DivisionByZero;
         return o;
       }
       Mpz q, r;
       // Operands here are never negative, so truncating division equals floor division.
       mpz_tdiv_qr(q.get(), r.get(), Mpz(a).get(), Mpz(b).get());
       o = fromMpz(q);
       o.extra = r.words();
       return o;
     }},
    {"addWord",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       return valueOutcome(r, mag::addWord(r, a, w));
     },
     [](const Words& a, const Words&, mag::Word w) {
       Mpz r;
       mpz_add_ui(r.get(), Mpz(a).get(), w);
       return fromMpz(r);
     }},
    {"subtractWord",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       const auto d = mag::subtractWord(r, a, w);
       return valueOutcome(r, d.length, d.negative);
     },
     [](const Words& a, const Words&, mag::Word w) {
       Mpz r;
       mpz_sub_ui(r.get(), Mpz(a).get(), w);
       return fromMpz(r);
     }},
    {"multiplyWord",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       return valueOutcome(r, mag::multiplyWord(r, a, w));
     },
     [](const Words& a, const Words&, mag::Word w) {
       Mpz r;
       mpz_mul_ui(r.get(), Mpz(a).get(), w);
       return fromMpz(r);
     }},
    {"multiplySmall",
     [](const Words& a, const Words& b, mag::Word) {
       Words r = buffer();
       // The multiplier is b's low 64 bits. The reference rebuilds the same number from at most
       // four words, trimmed to its normalized length like every other operand.
       return valueOutcome(r, mag::multiplySmall(r, a, lowWordsOf(b)));
     },
     [](const Words& a, const Words& b, mag::Word) {
       Mpz r;
       Words low(b.begin(), b.begin() + std::ptrdiff_t(std::min<std::size_t>(b.size(), 4)));
       low.resize(mag::normalizedLength(low));
       mpz_mul(r.get(), Mpz(a).get(), Mpz(low).get());
       return fromMpz(r);
     }},
    {"divideWord",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       const auto d = mag::divideWord(r, a, w);
       Outcome o = valueOutcome(r, d.length);
       // The remainder is kept even when it is 0, as the reference keeps its single word, so both
       // sides are one-element vectors.
       o.extra = {d.remainder};
       return o;
     },
     [](const Words& a, const Words&, mag::Word w) {
       Outcome o;
       if (w == 0) {
         o.error = Msg::DivisionByZero;
         return o;
       }
       Mpz q;
       // mpz_tdiv_q_ui returns the remainder while storing the quotient.
       const unsigned long rem = mpz_tdiv_q_ui(q.get(), Mpz(a).get(), w);
       o = fromMpz(q);
       o.extra = {mag::Word(rem)};
       return o;
     }},
    {"multiplyAddSmall",
     [](const Words& a, const Words& b, mag::Word w) {
       Words r = buffer();
       // The addend is the low half of b's words, and the multiplier is b's low 64 bits shifted
       // down by w % 64. For example, w = 70 shifts by 6, so small multipliers including 0 and 1
       // also occur.
       const Words addend(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2));
       return valueOutcome(r, mag::multiplyAddSmall(r, a, lowWordsOf(b) >> (w % 64), mag::ConstWordSpan(addend.data(), mag::normalizedLength(addend))));
     },
     [](const Words& a, const Words& b, mag::Word w) {
       Words addend(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2));
       addend.resize(mag::normalizedLength(addend));
       Mpz r;
       mpz_mul(r.get(), Mpz(a).get(), Mpz(wordsOf(lowWordsOf(b) >> (w % 64))).get());
       mpz_add(r.get(), r.get(), Mpz(addend).get());
       return fromMpz(r);
     }},
    {"divideSmall",
     [](const Words& a, const Words& b, mag::Word) {
       Words r = buffer();
       const auto d = mag::divideSmall(r, a, lowWordsOf(b));
       Outcome o = valueOutcome(r, d.length);
       o.extra = wordsOf(d.remainder);
       return o;
     },
     [](const Words& a, const Words& b, mag::Word) {
       Outcome o;
       const std::uint64_t d = lowWordsOf(b);
       if (d == 0) {
         o.error = Msg::DivisionByZero;
         return o;
       }
       Mpz q, r;
       mpz_tdiv_qr(q.get(), r.get(), Mpz(a).get(), Mpz(wordsOf(d)).get());
       o = fromMpz(q);
       o.extra = r.words();
       return o;
     }},
    {"divideExactSmall",  // (a * d) / d for the low 64 bits d of b (made odd or even at random)
     [](const Words& a, const Words& b, mag::Word w) {
       // OR-ing bit 0, 1 or 2 keeps d nonzero. Bit 0 forces it odd only when w % 3 is 0.
       const std::uint64_t d = lowWordsOf(b) | 1u << (w % 3);
       Mpz p;
       mpz_mul(p.get(), Mpz(a).get(), Mpz(wordsOf(d)).get());
       Words r = p.words();
       // The dividend is passed as a separate copy without the four padding words. The output gets
       // those four extra words of room, and the expected quotient is a itself.
       r.resize(r.size() + 4, 0xDEAD);
       return valueOutcome(r, mag::divideExactSmall(r, Words(r.begin(), r.end() - 4), d));
     },
     [](const Words& a, const Words&, mag::Word) { return fromMpz(Mpz(a)); }},
    {"remainderSmall",
     [](const Words& a, const Words& b, mag::Word) {
       Outcome o;
       // The divisor is b's low 32 bits. A zero remainder becomes the empty vector on both sides,
       // since wordsOf(0) is empty.
       o.extra = wordsOf(mag::remainderSmall(a, static_cast<std::uint32_t>(lowWordsOf(b))));
       return o;
     },
     [](const Words& a, const Words& b, mag::Word) {
       Outcome o;
       const auto d = static_cast<std::uint32_t>(lowWordsOf(b));
       if (d == 0) {
         o.error = Msg::DivisionByZero;
         return o;
       }
       // a is never negative, so the floor remainder equals the truncated one.
       o.extra = wordsOf(mpz_fdiv_ui(Mpz(a).get(), d));
       return o;
     }},
    {"gcd",
     [](const Words& a, const Words& b, mag::Word) {
       Words r = buffer();
       return valueOutcome(r, mag::gcd(r, a, b));
     },
     [](const Words& a, const Words& b, mag::Word) {
       Mpz r;
       mpz_gcd(r.get(), Mpz(a).get(), Mpz(b).get());
       return fromMpz(r);
     }},
    {"shiftUpBits",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       // Up to 599 bits. Near-limit operands then cross the limit, and fromMpz predicts Overflow.
       return valueOutcome(r, mag::shiftUpBits(r, a, w % 600));
     },
     [](const Words& a, const Words&, mag::Word w) {
       Mpz r;
       mpz_mul_2exp(r.get(), Mpz(a).get(), w % 600);
       return fromMpz(r);
     }},
    {"shiftDownBits",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       // Up to 8999 bits. Under the 542-word limit (8672 bits) some shifts exceed any operand and
       // must give zero.
       return valueOutcome(r, mag::shiftDownBits(r, a, w % 9000));
     },
     [](const Words& a, const Words&, mag::Word w) {
       Mpz r;
       mpz_tdiv_q_2exp(r.get(), Mpz(a).get(), w % 9000);
       return fromMpz(r);
     }},
    {"shiftUpWords",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       // Up to 39 words, enough to push long operands past the limit.
       return valueOutcome(r, mag::shiftUpWords(r, a, w % 40));
     },
     [](const Words& a, const Words&, mag::Word w) {
       Mpz r;
       mpz_mul_2exp(r.get(), Mpz(a).get(), 16 * (w % 40));
       return fromMpz(r);
     }},
    {"shiftDownWords",
     [](const Words& a, const Words&, mag::Word w) {
       Words r = buffer();
       // Up to 599 words, more than any operand under the 542-word limit, so a zero result is also
       // checked.
       return valueOutcome(r, mag::shiftDownWords(r, a, w % 600));
     },
     [](const Words& a, const Words&, mag::Word w) {
       Mpz r;
       mpz_tdiv_q_2exp(r.get(), Mpz(a).get(), 16 * (w % 600));
       return fromMpz(r);
     }},
    {"toDecimal",
     [](const Words& a, const Words&, mag::Word) {
       // The text starts as '?' of the kernel's stated maximum length and is cut to the returned
       // length. Its characters are widened into Words so an Outcome can compare them.
       std::string text(maxDecimalDigits(a.size()), '?');
       text.resize(toDecimal(text, a));
       Outcome o;
       o.value = Words(text.begin(), text.end());
       return o;
     },
     [](const Words& a, const Words&, mag::Word) {
       // mpz_sizeinbase in base 10 can count one digit too many. The buffer therefore has spare
       // room, and the text is cut at the terminating NUL.
       std::string text(mpz_sizeinbase(Mpz(a).get(), 10) + 2, '\0');
       mpz_get_str(text.data(), 10, Mpz(a).get());
       text.resize(std::char_traits<char>::length(text.c_str()));
       Outcome o;
       o.value = Words(text.begin(), text.end());
       return o;
     }},
    {"fromDecimal",
     [](const Words& a, const Words& b, mag::Word w) {
       // The decimal text of a, behind w % 5 leading zeros; a long b makes a text past the limit.
       Mpz value(a);
       // A b longer than 400 words scales the value up by 16 bits per extra word. Long a and b
       // then yield texts past the limit, which the reference reports as Overflow.
       if (b.size() > 400) mpz_mul_2exp(value.get(), value.get(), 16 * (b.size() - 400));
       std::string text(mpz_sizeinbase(value.get(), 10) + 2, '\0');
       mpz_get_str(text.data(), 10, value.get());
       text.resize(std::char_traits<char>::length(text.c_str()));
       // Zero to four leading zeros, which must not change the value parsed.
       text.insert(0, w % 5, '0');
       Words r = buffer();
       return valueOutcome(r, fromDecimal(r, text));
     },
     [](const Words& a, const Words& b, mag::Word) {
       Mpz value(a);
       if (b.size() > 400) mpz_mul_2exp(value.get(), value.get(), 16 * (b.size() - 400));
       return fromMpz(value);
     }},
};

// --- Fixture for both digit widths -------------------------------------------------------------

// A digit width and word limit, and for 32-bit digits (whose long operations run on 64-bit limbs)
// the limb loop variant; a variant this processor cannot run is skipped.
template <unsigned Bits, std::size_t Limit, limbs::Variant Loops = limbs::Variant::Portable>
struct Build {
  static constexpr unsigned kBits = Bits;
  // The word limit handed to selectKernel and copied into gLimit for the generators and fromMpz.
  static constexpr std::size_t kLimit = Limit;
  static constexpr limbs::Variant kLoops = Loops;
};

template <class B>
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limb loop variant is chosen before the kernel, and gLimit is set before selectKernel
    // reads it. Every length helper and fromMpz then agrees with the kernel's limit.
    if (!limbs::canRun(B::kLoops)) GTEST_SKIP() << "no " << limbs::variantName(B::kLoops) << " loops here";
    limbs::selectVariant(B::kLoops);
    gLimit = B::kLimit;
    mag::selectKernel(B::kBits, gLimit);
  }
  void TearDown() override {
    // Restores the 32-bit, 542-word kernel and the startup loops, so later suites start from the
    // default selection.
    mag::selectKernel(32, 542);
    limbs::selectVariant(limbs::startupVariant());
  }
};

using limbs::Variant;
using Builds = ::testing::Types<Build<16, 542>, Build<32, 542, Variant::Portable>, Build<32, 542, Variant::X86_64>,
                                Build<32, 542, Variant::Adx>, Build<16, 846>, Build<32, 846, Variant::Portable>,
                                Build<32, 846, Variant::X86_64>, Build<32, 846, Variant::Adx>>;
TYPED_TEST_SUITE(KernelTest, Builds);

std::string caseText(std::uint64_t seed, const Operation& op, const Words& a, const Words& b, mag::Word w) {
  return std::string(op.name) + " seed " + std::to_string(seed) + "\n a = " + hex(a) + "\n b = " + hex(b) +
         "\n w = " + std::to_string(w);
}

TYPED_TEST(KernelTest, MatchesGmpOnRandomOperands) {
  // A fresh seed each run widens coverage over time. caseText prints it so a failing case can be
  // replayed with a fixed seed.
  const std::uint64_t seed = std::random_device{}();
  std::mt19937_64 rng(seed);
  for (const Operation& op : kOperations) {
    for (int trial = 0; trial < 600; ++trial) {
      const Words a = randomOperand(rng);
      const Words b = randomOperand(rng);
      // One word in eight is 0, 1 or 2, which hits division by a zero word and identity
      // multipliers and shifts.
      const mag::Word w = rng() % 8 == 0 ? mag::Word(rng() % 3) : mag::Word(rng());
      // Only the kernel runs inside run(). The reference builds its predicted errors directly and
      // never throws.
      const Outcome got = run([&] { return op.kernel(a, b, w); });
      const Outcome want = op.reference(a, b, w);
      ASSERT_EQ(got, want) << caseText(seed, op, a, b, w) << "\n got  " << describe(got) << "\n want "
                           << describe(want);
    }
  }
}

TYPED_TEST(KernelTest, MatchesGmpOnEveryLengthPairPattern) {
  // A fixed seed makes every length pairing the same on each run.
  std::mt19937_64 rng(12345);
  for (const Operation& op : kOperations) {
    for (std::size_t la : lengths()) {
      for (std::size_t lb : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(33), la / 2, la,
                             gLimit + 1 - la}) {
        const auto pa = Pattern(rng() % std::size_t(Pattern::kCount));
        const auto pb = Pattern(rng() % std::size_t(Pattern::kCount));
        const Words a = makeOperand(rng, la, pa);
        const Words b = makeOperand(rng, std::min(lb, gLimit), pb);
        const mag::Word w = mag::Word(rng());
        const Outcome got = run([&] { return op.kernel(a, b, w); });
        const Outcome want = op.reference(a, b, w);
        ASSERT_EQ(got, want) << caseText(12345, op, a, b, w) << "\n got  " << describe(got) << "\n want "
                             << describe(want);
      }
    }
  }
}

TYPED_TEST(KernelTest, DivisionIdentityHolds) {
  const std::uint64_t seed = std::random_device{}();
  std::mt19937_64 rng(seed);
  for (int trial = 0; trial < 2000; ++trial) {
    const Words n = randomOperand(rng);
    Words d = randomOperand(rng);
    // A zero divisor becomes 1, so every trial checks the identity instead of an error.
    if (d.empty()) d = {1};
    Words q = buffer(), r = buffer();
    const auto len = mag::divide(q, r, n, d);
    q.resize(len.quotient);
    r.resize(len.remainder);
    // The remainder must be below the divisor, with compare returning a negative value when r < d.
    ASSERT_LT(mag::compare(r, d), 0) << "seed " << seed << " n " << hex(n) << " d " << hex(d);
    Words back = buffer();
    // The rebuild of q * d + r runs under the kMaxWords limit, so it is not refused by the build's
    // overflow checks. The build's limit is restored before the next division.
    mag::selectKernel(TypeParam::kBits, mag::kMaxWords);
    std::size_t backLen = mag::multiply(back, q, d);
    // The addition reads a copy of the product prefix while writing into back.
    backLen = mag::add(back, Words(back.begin(), back.begin() + std::ptrdiff_t(backLen)), r);
    mag::selectKernel(TypeParam::kBits, gLimit);
    back.resize(backLen);
    ASSERT_EQ(back, n) << "seed " << seed << " n " << hex(n) << " d " << hex(d);
  }
}

// The Overflow boundary: results of exactly the limit pass, one word more is refused.
TYPED_TEST(KernelTest, OverflowBoundary) {
  const std::size_t limit = gLimit;
  // L words of 0xFFFF: adding 1 or doubling needs L + 1 words. L - 1 such words plus 1 is
  // 2^(16(L-1)), exactly L words.
  const Words ones(limit, 0xFFFF);
  const Words onesShort(limit - 1, 0xFFFF);
  Words r = buffer();
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::addWord(r, ones, 1)); }).error, Msg::Overflow);
  EXPECT_EQ(mag::addWord(r, onesShort, 1), limit);
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::add(r, ones, Words{1})); }).error, Msg::Overflow);

  // topOne is 2^(16(L-1)). Times 0xFFFFFFFF it needs L + 1 words, and times 0x1FFFFFFFF (33 bits)
  // it needs L + 2.
  Words topOne(limit, 0);
  topOne.back() = 1;
  const Words bigDigit = {0xFFFF, 0xFFFF};
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::multiply(r, topOne, bigDigit)); }).error, Msg::Overflow);
  EXPECT_EQ(mag::multiply(r, topOne, Words{0x7FFF}), limit);  // product of exactly L words
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::multiplyWord(r, ones, 2)); }).error, Msg::Overflow);
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::multiplySmall(r, topOne, 0x1FFFFFFFFULL)); }).error, Msg::Overflow);
  EXPECT_EQ(mag::multiplySmall(r, topOne, 0x7FFF), limit);
  EXPECT_EQ(mag::shiftUpWords(r, onesShort, 1), limit);
  // Shifting L words up by one word or by one bit needs L + 1 words. Shifting L - 1 words up by
  // one word gives exactly L.
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::shiftUpWords(r, ones, 1)); }).error, Msg::Overflow);
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::shiftUpBits(r, ones, 1)); }).error, Msg::Overflow);

  // Two long operands whose lengths add to L + 2 are refused.
  Words half(limit / 2 + 1, 0);
  // half is 2^(16 L/2), so its square is 2^(16L), one word past the limit. halfLess, L/2 words of
  // 0xFFFF, squares to just under 2^(16L), exactly L words.
  half.back() = 1;
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::multiply(r, half, half)); }).error, Msg::Overflow);
  EXPECT_EQ(run([&] { return valueOutcome(r, mag::square(r, half)); }).error, Msg::Overflow);
  const Words halfLess(limit / 2, 0xFFFF);
  EXPECT_EQ(mag::square(r, halfLess), limit);

  std::string digits(maxDecimalDigits(limit), '9');
  // The kernel must refuse a text of maxDecimalDigits(limit) nines with Overflow instead of
  // writing past the limit.
  EXPECT_EQ(run([&] { return valueOutcome(r, fromDecimal(r, digits)); }).error, Msg::Overflow);
}

TYPED_TEST(KernelTest, InPlaceResultsMayAliasTheLeftOperand) {
  std::mt19937_64 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    Words a = makeOperand(rng, 1 + rng() % 270, Pattern::Random);
    const Words b = makeOperand(rng, 1 + rng() % 270, Pattern::Random);
    Mpz want;
    mpz_mul(want.get(), Mpz(a).get(), Mpz(b).get());
    // The operand is padded to the limit and passed as both output and, through its normalized
    // prefix, the left input. The product must overwrite its own operand correctly. Lengths up to
    // 270 keep the product within both limits.
    a.resize(gLimit);
    const std::size_t len = mag::multiply(a, std::span<const mag::Word>(a).first(mag::normalizedLength(a)), b);
    a.resize(len);
    ASSERT_EQ(a, want.words());
    // A short multiplier, in place: each part of the left operand is read before it is written.
    Words c = makeOperand(rng, 1 + rng() % 270, Pattern::Random);
    // An odd 64-bit multiplier, never zero, on an operand of at most 270 words, so the product
    // fits under either limit.
    const std::uint64_t w = rng() | 1;
    Mpz wantSmall;
    mpz_mul(wantSmall.get(), Mpz(c).get(), Mpz(wordsOf(w)).get());
    c.resize(gLimit);
    const std::size_t lenSmall =
        mag::multiplySmall(c, std::span<const mag::Word>(c).first(mag::normalizedLength(c)), w);
    c.resize(lenSmall);
    ASSERT_EQ(c, wantSmall.words());
  }
}

struct DivCase {
  long long n;
  long long d;
  long long q;
  long long r;
};

// Each row satisfies n = d * q + r with 0 <= r < |d|. For example, -7 by 2 gives -4 and 1, and
// -65536 by 65535 gives -2 and 65534. The last row crosses 32 bits.
constexpr DivCase kEuclideanCases[] = {
    {-7, 2, -4, 1}, {7, -2, -3, 1}, {-7, -2, 4, 1}, {7, 2, 3, 1},     {-8, 2, -4, 0},
    {0, 5, 0, 0},   {5, 7, 0, 5},   {-5, 7, -1, 2}, {-65536, 65535, -2, 65534},
    {-4294967296LL, 4294967297LL, -1, 1},
};

TYPED_TEST(KernelTest, EuclideanDivisionKeepsTheRemainderNonNegative) {
  for (const DivCase& c : kEuclideanCases) {
    const auto magOf = [](long long v) { return wordsOf(static_cast<unsigned long long>(v < 0 ? -v : v)); };
    Words q = buffer(), r = buffer();
    // Signs travel beside the magnitudes. Only the quotient has a sign, since the remainder is
    // never negative.
    const auto res = mag::divideEuclidean(q, r, magOf(c.n), c.n < 0, magOf(c.d), c.d < 0);
    q.resize(res.quotient);
    r.resize(res.remainder);
    EXPECT_EQ(q, magOf(c.q)) << c.n << " \\ " << c.d;
    // Rows with q = 0, such as 0 by 5 and -5 by 7, also require quotientNegative to be false
    // whenever q is zero, so no negative zero appears.
    EXPECT_EQ(res.quotientNegative, c.q < 0) << c.n << " \\ " << c.d;
    EXPECT_EQ(r, magOf(c.r)) << c.n << " \\ " << c.d;
  }
  Words q = buffer(), r = buffer();
  // An empty divisor magnitude must raise DivisionByZero.
  EXPECT_EQ(run([&] { return valueOutcome(q, mag::divideEuclidean(q, r, Words{5}, false, {}, false).quotient); })
                .error,
            Msg::DivisionByZero);
}

// Trial quotient digits overestimate for a divisor whose top digit is 0x80000000 over all ones.
TYPED_TEST(KernelTest, DivisionWithOverestimatedTrialDigits) {
  for (std::size_t m : {3, 4, 5, 8, 63, 64, 200}) {
    Words d(m, 0xFFFF);
    // The divisor's top word is 0x8000 and the word below it is 0, with ones elsewhere. With extra
    // = 0 the dividend's top word 0x7FFF is below 0x8000, so the quotient is zero and the
    // remainder is n.
    d.back() = 0x8000;
    d[m - 2] = 0;
    for (std::size_t extra : {0, 1, 2, 7, 100}) {
      Words n(m + extra, 0xFFFF);
      n[m + extra - 1] = 0x7FFF;
      Words q = buffer(), r = buffer();
      const auto len = mag::divide(q, r, n, d);
      Mpz wq, wr;
      mpz_tdiv_qr(wq.get(), wr.get(), Mpz(n).get(), Mpz(d).get());
      EXPECT_EQ(Words(q.begin(), q.begin() + std::ptrdiff_t(len.quotient)), wq.words()) << m << " " << extra;
      EXPECT_EQ(Words(r.begin(), r.begin() + std::ptrdiff_t(len.remainder)), wr.words()) << m << " " << extra;
    }
  }
}

// Quotients below 2^63 (a Euclid loop's steps): n = d * q + r built from a chosen q and r, over
// divisor shapes that make the trial quotient land low, including the largest q the short path takes.
TYPED_TEST(KernelTest, DivisionWithShortQuotients) {
  std::mt19937_64 rng(99);
  const std::uint64_t quotients[] = {1, 2, 3, 0x7FFFFFFFFFFFFFFFULL, 0x4000000000000000ULL, 0xFFFFFFFFFFFFFFFFULL};
  for (std::size_t m : {5, 8, 9, 60, 200}) {
    for (int p = 0; p < int(Pattern::kCount); ++p) {
      for (int trial = 0; trial < 12; ++trial) {
        const Words d = makeOperand(rng, m, Pattern(p));
        // The first six trials take the fixed quotients. The rest take a random value shifted down
        // by 0 to 63 bits, which can be 0, giving n = r and an empty quotient.
        const std::uint64_t q = trial < 6 ? quotients[trial] : rng() >> (rng() % 64);
        Mpz r(makeOperand(rng, m, Pattern::Random));
        mpz_mod(r.get(), r.get(), Mpz(d).get());
        // Trials 0, 3, 6 and 9 replace the remainder with d - 1, the largest allowed.
        if (trial % 3 == 0) mpz_sub_ui(r.get(), Mpz(d).get(), 1);  // the largest remainder
        Mpz n;
        mpz_mul(n.get(), Mpz(d).get(), Mpz(wordsOf(q)).get());
        mpz_add(n.get(), n.get(), r.get());
        // Dividends past the limit are skipped, since they cannot be passed as operands.
        if (mpz_sizeinbase(n.get(), 2) > 16 * gLimit) continue;
        Words qw = buffer(), rw = buffer();
        const auto len = mag::divide(qw, rw, n.words(), d);
        EXPECT_EQ(Words(qw.begin(), qw.begin() + std::ptrdiff_t(len.quotient)), wordsOf(q)) << m << " " << p;
        EXPECT_EQ(Words(rw.begin(), rw.begin() + std::ptrdiff_t(len.remainder)), r.words()) << m << " " << p;
      }
    }
  }
}

// The two-digit by one-digit division step, against the double-width division, on the edges of
// the reciprocal method's corrections (divisors with the top bit set, remainders near the divisor).
template <class Digit>
class DigitDividerTest : public ::testing::Test {};
using DigitTypes = ::testing::Types<std::uint16_t, std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(DigitDividerTest, DigitTypes);

TYPED_TEST(DigitDividerTest, MatchesDoubleWidthDivision) {
  using Digit = TypeParam;
  using Wide = kernel::Wide<Digit>;
  constexpr Digit kMax = std::numeric_limits<Digit>::max();
  constexpr Digit kTop = Digit(Digit(1) << (kernel::kDigitBits<Digit> - 1));
  std::mt19937_64 rng(99);
  // Every divisor has its top bit set, as the divider takes it.
  std::vector<Digit> divisors = {kTop, Digit(kTop + 1), kMax, Digit(kMax - 1), Digit(kTop | (kTop >> 1))};
  for (int i = 0; i < 200; ++i) divisors.push_back(Digit(Digit(rng()) | kTop));
  for (const Digit d : divisors) {
    const kernel::DigitDivider<Digit> divider(d);
    // Every high digit is below d, so the two-digit quotient fits in one digit and the Digit casts
    // of n / d and n % d lose nothing.
    std::vector<Digit> highs = {0, 1, Digit(d - 1), Digit(d - 2), Digit(d / 2)};
    for (int i = 0; i < 20; ++i) highs.push_back(Digit(rng() % d));
    for (const Digit high : highs) {
      for (const Digit low : {Digit(0), Digit(1), kMax, Digit(kMax - d), Digit(d - 1), Digit(rng())}) {
        const Wide n = (Wide(high) << kernel::kDigitBits<Digit>) | low;
        Digit rem = 0;
        // The quotient is returned, and the remainder comes back through rem.
        const Digit q = divider.divide(high, low, rem);
        ASSERT_EQ(q, Digit(n / d)) << +high << ":" << +low << " / " << +d;
        ASSERT_EQ(rem, Digit(n % d)) << +high << ":" << +low << " / " << +d;
      }
    }
  }
}

// Both instances, side by side on the same operands, give the same words and the same errors,
// whichever limb loops the 32-bit one runs.
TEST(KernelWidths, SixteenAndThirtyTwoBitDigitsAgreeBitForBit) {
  constexpr std::size_t kLimit = 542;
  // Both instances run under the standard limit, which gLimit must match for the length helpers.
  gLimit = kLimit;
  const std::uint64_t seed = std::random_device{}();
  std::mt19937_64 rng(seed);
  for (const limbs::Variant loops : limbs::kVariants) {
    if (!limbs::canRun(loops)) continue;
    limbs::selectVariant(loops);
    for (const Operation& op : kOperations) {
      for (int trial = 0; trial < 300; ++trial) {
        const Words a = randomOperand(rng);
        const Words b = randomOperand(rng);
        const mag::Word w = mag::Word(rng());
        // The same a, b and w go through the 16-bit and then the 32-bit kernel. Outcome equality
        // covers words, signs, extras and error messages.
        mag::selectKernel(16, kLimit);
        const Outcome narrow = run([&] { return op.kernel(a, b, w); });
        mag::selectKernel(32, kLimit);
        const Outcome wide = run([&] { return op.kernel(a, b, w); });
        ASSERT_EQ(narrow, wide) << limbs::variantName(loops) << " " << caseText(seed, op, a, b, w);
      }
    }
  }
  // The last selectKernel call leaves the 32-bit, 542-word kernel, and the loops return to the
  // startup variant.
  limbs::selectVariant(limbs::startupVariant());
}

}  // namespace
}  // namespace kestra::numbers
