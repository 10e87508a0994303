// Fixed-point mantissas for the series of the elementary functions: a non-negative integer M in a
// host buffer standing for M / 65536^F at the working fraction length F. Every step truncates
// toward zero, as the series prescribe; none is bounded by the word limit except where a
// contract says so (the series' intermediate products are twice as long as a result).
#pragma once
#include <cstddef>
#include <cstdint>

#include "functions/scratch_number.h"

namespace kestra::functions {

using Mantissa = ScratchNumber;

/// x := 65536^f (the mantissa of 1 at f fraction words).
void setOne(Mantissa& x, std::size_t f);
/// True when x < 1 at f fraction words (no integer word).
inline bool belowOne(const Mantissa& x, std::size_t f) { return x.length <= f; }
/// True when x has exactly f words and its leading word is at least `w` (x >= w / 65536 for a
/// value below 1).
inline bool leadingWordAtLeast(const Mantissa& x, std::size_t f, mag::Word w) {
  return x.length == f && f > 0 && x.words[f - 1] >= w;
}

/// x := floor(x * y / 65536^f); x may be y.
void multiplyTruncated(Mantissa& x, const Mantissa& y, std::size_t f);
/// x := floor(x / k) for a divisor of up to 64 bits (k > 0).
void divideBySmall(Mantissa& x, std::uint64_t k);
/// x := x * k for a factor of up to 64 bits (Msg::Overflow past the word limit).
void multiplyBySmall(Mantissa& x, std::uint64_t k);
/// out := floor(a * 65536^shift / b); out may be a or b. Msg::DivisionByZero for b = 0.
void shiftedQuotient(Mantissa& out, const Mantissa& a, std::size_t shift, const Mantissa& b);
/// out := floor(a * 65536^f / b), the real quotient of two reals: Msg::Overflow when the shifted
/// dividend passes the word limit, Msg::DivisionByZero for b = 0. out may be a or b.
void realQuotientOf(Mantissa& out, const Mantissa& a, const Mantissa& b, std::size_t f);
/// q := floor(a / b), r := a mod b. Msg::DivisionByZero for b = 0.
void divideWithRemainder(Mantissa& q, Mantissa& r, const Mantissa& a, const Mantissa& b);

/// x := x + y (Msg::Overflow past the word limit).
void addTo(Mantissa& x, const Mantissa& y);
/// x := x - y for x >= y.
void subtractFrom(Mantissa& x, const Mantissa& y);
/// x := |x - y|; returns true when y > x.
bool differenceOf(Mantissa& x, const Mantissa& y);

/// x := floor(x / 2^bits).
void shiftDown(Mantissa& x, std::size_t bits);
/// x := x * 2^bits (Msg::Overflow past the word limit).
void shiftUp(Mantissa& x, std::size_t bits);
/// x := floor(x / 65536^words).
void dropWords(Mantissa& x, std::size_t words);

/// A mantissa with a sign, for sums whose terms change sign.
struct SignedMantissa {
  Mantissa value;
  bool negative = false;
};
/// x := x + y, or x - y when `subtract`, with y >= 0.
void accumulate(SignedMantissa& x, const Mantissa& y, bool subtract);

}  // namespace kestra::functions
