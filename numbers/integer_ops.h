// Arithmetic on integers and reals in sign-and-magnitude form: the cases the kernel serves
// directly (sum, product, Euclidean quotient and remainder, comparison, negation), each with a
// fast path for one- and two-word integers that needs no kernel call.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// True when both headers are integers of at most two words (products fit 64 bits).
constexpr bool bothSmallIntegers(std::uint16_t a, std::uint16_t b) {
  return ((a | b) & kTypeMask) == 0 && lengthOf(a) <= 2 && lengthOf(b) <= 2;
}
/// True when both headers are integers of at most three words (sums and differences fit 64 bits).
constexpr bool bothAddableIntegers(std::uint16_t a, std::uint16_t b) {
  return ((a | b) & kTypeMask) == 0 && lengthOf(a) <= 3 && lengthOf(b) <= 3;
}
/// Value of an integer of at most three words, read word by word, since the value was usually
/// just written and whole-word loads take it from the pending stores.
inline constexpr std::uint64_t kSmallMagnitudeMask[4] = {0, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFFF};
inline std::int64_t smallIntegerValue(ConstValueRef v) {
  const std::uint16_t h = v.header();
  // Only the value's own words: a part of a complex value or a constant has no slot room behind it.
  const std::size_t n = lengthOf(h) & 3;
  std::uint64_t raw = 0;
  if (n > 0) raw = v.word(0);
  if (n > 1) raw |= std::uint64_t{v.word(1)} << 16;
  if (n > 2) raw |= std::uint64_t{v.word(2)} << 32;
  const auto mag = static_cast<std::int64_t>(raw);
  return isNegative(h) ? -mag : mag;
}
/// Stores sign and a magnitude of up to 64 bits as an integer (or, with Type::Real, a real).
/// `v` must be a slot: four words are written whatever the length.
inline void storeMagnitude64(ValueRef v, std::uint64_t magnitude, bool negative, Type type = Type::Integer) {
  const auto n = static_cast<std::uint16_t>((std::bit_width(magnitude) + 15) / 16);
  std::memcpy(v.payload(), &magnitude, sizeof magnitude);
  v.setHeader(n == 0 ? kZeroHeader : makeHeader(type, n, negative));
}
/// Stores a signed value as an integer.
inline void storeSmallInteger(ValueRef v, std::int64_t x) {
  storeMagnitude64(v, x < 0 ? static_cast<std::uint64_t>(-x) : static_cast<std::uint64_t>(x), x < 0);
}

/// left := left + right for two integers or two reals (the same scale). Msg::Overflow.
void addSameScale(Machine& m, ValueRef left, ConstValueRef right);
/// left := left * right for integers and reals in any mix; two reals drop `point` words of the
/// product (truncation toward zero). Msg::Overflow when the exact product is too long.
void multiplyNumbers(Machine& m, ValueRef left, ConstValueRef right);
/// Euclidean division of two integers: left := quotient, `res` := remainder (never negative).
/// Msg::DivisionByZero.
void quotientIntegers(Machine& m, ValueRef left, ConstValueRef right);
/// As quotientIntegers, but left := the remainder (also left in `res`).
void remainderIntegers(Machine& m, ValueRef left, ConstValueRef right);
/// Exact comparison of integers and reals in any mix (an integer is compared as if shifted by
/// `point` words); the outcome bits of operators.h.
unsigned compareIntegerReal(Machine& m, ConstValueRef left, ConstValueRef right);
/// Flips the sign of a nonzero integer or real.
void negateSigned(Machine& m, ValueRef v);

}  // namespace kestra::numbers
