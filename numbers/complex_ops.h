// Complex numbers with integer or real parts: the operators with a complex operand, the normal
// form, and the parts behind `re(`, `im(`, `conj(`. A rational meeting a complex value is made real
// first. Multiplication and division work in up to five calculation-stack slots below the
// top (from the second free one on, the first may hold the right operand) and check for them
// before they start.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// out := re + im #i in normal form: re alone when im is zero. Raises Msg::Overflow when the
/// two parts together exceed the word limit. The parts must not lie inside out.
void makeComplex(Machine& m, ValueRef out, ConstValueRef re, ConstValueRef im);

/// `+` of a complex value with any number. Msg::Overflow, Msg::CalcStackFull.
void addComplex(Machine& m, ValueRef left, ConstValueRef right);
/// `*` of a complex value with any number: (a*c - b*d) + (a*d + b*c)#i.
void multiplyComplex(Machine& m, ValueRef left, ConstValueRef right);
/// `/` and `//` with a complex operand: each part over a non-complex divisor, or over c*c + d*d
/// for a complex one (scaled by 65536^point first when the divisor's parts are below 1); the
/// quotients are real quotients and `res` := 0. Msg::DivisionByZero for a zero divisor.
void divideComplex(Machine& m, ValueRef left, ConstValueRef right);
/// `\` and `@` of a complex value by an integer: both parts divided with the Euclidean division,
/// the quotient parts to left (`\`) or the remainder parts (`@`), the remainder parts to `res`.
/// Msg::MustBeIntegerForBackslash for a real part, Msg::DivisionByZero.
void quotientComplex(Machine& m, ValueRef left, ConstValueRef right);
void remainderComplex(Machine& m, ValueRef left, ConstValueRef right);

/// In place: the real part, the imaginary part, the conjugate of a number (a non-complex number
/// is its own real part and conjugate, with imaginary part 0). Msg::IllegalParameter for a
/// string, packed or polynomial value.
void realPart(ValueRef v);
void imaginaryPart(ValueRef v);
void conjugate(ValueRef v);

}  // namespace kestra::numbers
