// Exact rationals: the operators on integers and rationals in any mix, each result brought to
// lowest terms with the gcd steps below and delivered through one finishing step (an integer
// when the denominator is 1). The gcds and exact divisions work in host work areas, so `res` is
// left as it was.
#pragma once
#include "numbers/magnitude.h"
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// Writes the fraction ±num/den (coprime, den > 0) to `out`: the integer ±num when den is 1,
/// zero when num is. Raises Msg::Overflow when numerator and denominator with their headers
/// exceed the word limit. The spans may lie inside `out`.
void storeFraction(Machine& m, ValueRef out, bool negative, magnitude::ConstWordSpan num,
                   magnitude::ConstWordSpan den);

/// left := left + right for integers and rationals, at least one a rational. Msg::Overflow.
void addRationals(Machine& m, ValueRef left, ConstValueRef right);
/// left := left * right for integers and rationals, at least one a rational. Msg::Overflow.
void multiplyRationals(Machine& m, ValueRef left, ConstValueRef right);
/// left := left // right for integers and rationals in any mix: the exact quotient in lowest
/// terms. Msg::DivisionByZero, Msg::Overflow.
void ratioRationals(Machine& m, ValueRef left, ConstValueRef right);
/// Ordering of integers and rationals in any mix, by cross-multiplying with the denominators;
/// the outcome bits of operators.h. Msg::Overflow when a cross product is too long.
unsigned compareRationals(Machine& m, ConstValueRef left, ConstValueRef right);

}  // namespace kestra::numbers
