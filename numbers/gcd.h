// Greatest common divisor of two magnitudes: the kernel-level gcd behind rational arithmetic.
#pragma once
#include "numbers/magnitude.h"

namespace kestra::numbers::magnitude {

/// out := gcd(a, b), with gcd(a, 0) = a and gcd(0, 0) = 0. out must hold the shorter operand's words (the other
/// operand's when one is zero) and may alias either operand.
std::size_t gcd(WordSpan out, ConstWordSpan a, ConstWordSpan b);

/// The same by Lehmer's method on kernel digits, for operands longer than a machine word; defined
/// beside the other number-theory operations on magnitudes.
std::size_t gcdLong(WordSpan out, ConstWordSpan a, ConstWordSpan b);

/// True when the magnitude is exactly 1.
inline bool isOne(ConstWordSpan a) { return a.size() == 1 && a[0] == 1; }

}  // namespace kestra::numbers::magnitude
