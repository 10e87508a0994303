// Unsigned multi-word arithmetic on 16-bit word arrays: the entry points the rest of the system calls.
//
// A magnitude is a span of 16-bit words, least significant first, normalized: no high zero word,
// zero is the empty span. Every operation reads normalized operands, writes its result to `out`
// and returns the result's length in words (the result is normalized too; words of `out` past that
// length are left as they were). `out` may be the same buffer as any operand (in-place update of
// the left operand); it must hold the result, and a buffer of wordLimit() words always suffices
// except where a contract says otherwise. Operands may be at most kMaxWords words long.
//
// Results longer than wordLimit() words raise Msg::Overflow before anything is written to `out`.
// The checks are made on the exact result, so they are the same for both digit widths.
//
// Signs are the caller's: values are sign and magnitude, and the evaluator decides from the signs
// whether to add or subtract magnitudes. `difference` and `divideEuclidean` offer the two places
// where the sign logic is easy to get wrong.
//
// selectKernel picks, once at start-up, the instance of the digit-width templates (kernel.h) that
// does the work; both give bit-identical results and raise the same errors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestra::numbers::magnitude {

using Word = std::uint16_t;
using WordSpan = std::span<Word>;
using ConstWordSpan = std::span<const Word>;

/// Longest operand or result the kernel can hold; word limits above it are refused.
constexpr std::size_t kMaxWords = 4096;

/// Magnitudes of up to this many words fit a 64-bit number.
constexpr std::size_t kSmallWords = 4;
/// The value of a magnitude of at most kSmallWords words.
inline std::uint64_t smallValue(ConstWordSpan a) {
  std::uint64_t x = 0;
  for (std::size_t i = a.size(); i-- > 0;) x = (x << 16) | a[i];
  return x;
}

/// Picks the kernel instance for `digitBits` (16 or 32) and sets the word limit of results
/// (at most kMaxWords). Called once at start-up; the default is 32-bit digits and 542 words.
void selectKernel(unsigned digitBits, std::size_t wordLimit);
/// Digit width of the selected kernel instance: 16 or 32.
unsigned digitBits();
/// The longest result, in words, that operations may produce.
std::size_t wordLimit();

/// Length of `a` without its high zero words.
std::size_t normalizedLength(ConstWordSpan a);
/// -1, 0 or 1 as a < b, a == b, a > b.
int compare(ConstWordSpan a, ConstWordSpan b);

/// out := a + b. Raises Msg::Overflow when the sum needs more than wordLimit() words.
std::size_t add(WordSpan out, ConstWordSpan a, ConstWordSpan b);
/// out := a - b; requires a >= b (asserted).
std::size_t subtract(WordSpan out, ConstWordSpan a, ConstWordSpan b);

/// A magnitude length with the sign of the value it stands for.
struct Difference {
  std::size_t length;
  bool negative;  // never set for a zero result
};
/// out := |a - b|; `negative` when b > a.
Difference difference(WordSpan out, ConstWordSpan a, ConstWordSpan b);

/// out := a * b. Raises Msg::Overflow when the exact product needs more than wordLimit() words.
std::size_t multiply(WordSpan out, ConstWordSpan a, ConstWordSpan b);
/// out := a * b whatever its length: for intermediate products (a modular product before its
/// reduction). a.size() + b.size() <= kMaxWords; `out` needs that many words.
std::size_t multiplyFull(WordSpan out, ConstWordSpan a, ConstWordSpan b);
/// out := a * a. Raises Msg::Overflow when the square needs more than wordLimit() words.
std::size_t square(WordSpan out, ConstWordSpan a);

/// Lengths of a quotient and a remainder.
struct DivisionLengths {
  std::size_t quotient;
  std::size_t remainder;
};
/// n = q * d + r with 0 <= r < d. `q` must hold n.size() - d.size() + 1 words (or one word when
/// d is longer than n), `r` must hold d.size() words; `q` and `r` must not overlap each other but
/// may alias `n` or `d`. Raises Msg::DivisionByZero when d is zero.
DivisionLengths divide(WordSpan q, WordSpan r, ConstWordSpan n, ConstWordSpan d);

/// A signed division result: quotient length and sign, remainder length (never negative).
struct EuclideanResult {
  std::size_t quotient;
  bool quotientNegative;  // never set for a zero quotient
  std::size_t remainder;
};
/// Euclidean division of signed values (sign flags plus magnitudes): the remainder is never
/// negative, so -7 \ 2 = -4 rest 1, 7 \ -2 = -3 rest 1, -7 \ -2 = 4 rest 1. Buffers as in divide;
/// `q` needs one word more than there. Raises Msg::DivisionByZero when d is zero.
EuclideanResult divideEuclidean(WordSpan q, WordSpan r, ConstWordSpan n, bool nNegative,
                                ConstWordSpan d, bool dNegative);

/// out := a + w. Raises Msg::Overflow when the sum needs more than wordLimit() words.
std::size_t addWord(WordSpan out, ConstWordSpan a, Word w);
/// out := |a - w|; `negative` when w > a (a one-word or zero magnitude below w).
Difference subtractWord(WordSpan out, ConstWordSpan a, Word w);
/// out := a * w. Raises Msg::Overflow when the product needs more than wordLimit() words.
std::size_t multiplyWord(WordSpan out, ConstWordSpan a, Word w);

/// out := a * w + b for a multiplier of up to 64 bits, in one pass over 64-bit digits. out may be
/// a or b. Raises Msg::Overflow as multiply and add would.
std::size_t multiplyAddSmall(WordSpan out, ConstWordSpan a, std::uint64_t w, ConstWordSpan b);

/// A quotient length and the remainder of a division by a divisor of up to 64 bits.
struct SmallDivision {
  std::size_t length;
  std::uint64_t remainder;
};
/// out := a / d (truncated), returning a mod d, for a divisor of up to 64 bits, in one pass over
/// 64-bit digits with a precomputed reciprocal. out may be a; an empty out computes the remainder
/// only. Otherwise out must hold a.size() words. Raises Msg::DivisionByZero when d is 0.
SmallDivision divideSmall(WordSpan out, ConstWordSpan a, std::uint64_t d);

/// out := a / d for a divisor of up to 64 bits that divides a exactly (asserted by the caller;
/// otherwise the result is meaningless). out may be a and must hold a.size() words. Faster than
/// divideSmall on long operands. d must not be 0.
std::size_t divideExactSmall(WordSpan out, ConstWordSpan a, std::uint64_t d);

/// a mod d for a divisor below 2^32, in one pass that sums four 64-bit digits a step times the
/// powers of 2^64 modulo d (no serial division). Raises Msg::DivisionByZero when d is 0.
std::uint32_t remainderSmall(ConstWordSpan a, std::uint32_t d);

/// out := a * w for a multiplier of up to 64 bits, in one pass over a without work-area copies.
/// out may be a. Writes a.size() + (words of w) words of out. Raises Msg::Overflow as multiply.
std::size_t multiplySmall(WordSpan out, ConstWordSpan a, std::uint64_t w);

/// A quotient length and the one-word remainder of a division by a word.
struct WordDivision {
  std::size_t length;
  Word remainder;
};
/// out := a / w (truncated), returning the remainder. Raises Msg::DivisionByZero when w is 0.
WordDivision divideWord(WordSpan out, ConstWordSpan a, Word w);

/// out := a * 65536^k (k zero words put below). Raises Msg::Overflow past wordLimit() words.
std::size_t shiftUpWords(WordSpan out, ConstWordSpan a, std::size_t k);
/// out := a / 65536^k (the k lowest words dropped); k >= a.size() gives zero.
std::size_t shiftDownWords(WordSpan out, ConstWordSpan a, std::size_t k);
/// out := a * 2^bits. Raises Msg::Overflow past wordLimit() words.
std::size_t shiftUpBits(WordSpan out, ConstWordSpan a, std::size_t bits);
/// out := a / 2^bits (truncated).
std::size_t shiftDownBits(WordSpan out, ConstWordSpan a, std::size_t bits);

}  // namespace kestra::numbers::magnitude
