// Between values and mantissas, and the ordinary operators on values, for the elementary
// functions. A "number" is an integer, rational or real; the real routines take it in the real form
// of the current `point` (a rational through the real quotient).
#pragma once
#include <cstddef>

#include "functions/elementary/fixed_point.h"
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// The fraction words of reals (`point`).
std::size_t fractionWords(const Machine& m);

/// True for a complex value; false for a number; Msg::IllegalParameter for anything else.
bool isComplexArgument(numbers::ConstValueRef v);

/// True for a number below 0 (a rational carries its sign in the numerator).
bool isNegativeNumber(numbers::ConstValueRef v);

/// x := the magnitude of the real form of the number v; returns its sign. Msg::Overflow when an
/// integer is too long for a real, Msg::IllegalParameter for a value that is no number.
bool mantissaOf(Machine& m, numbers::ConstValueRef v, Mantissa& x);
/// out := the real with mantissa x and the sign (the integer 0 for x = 0). Msg::Overflow past
/// the word limit.
void storeReal(numbers::ValueRef out, const Mantissa& x, bool negative);

/// Gives a nonzero integer or real the sign `negative`.
void setSign(numbers::ValueRef v, bool negative);

/// The operators of expressions on two values (integers, reals, complex), the result in `left`
/// (which must be as roomy as a slot): `+`, `-`, `*`, `/`.
void addValues(Machine& m, numbers::ValueRef left, numbers::ConstValueRef right);
void subtractValues(Machine& m, numbers::ValueRef left, numbers::ConstValueRef right);
void multiplyValues(Machine& m, numbers::ValueRef left, numbers::ConstValueRef right);
void divideValues(Machine& m, numbers::ValueRef left, numbers::ConstValueRef right);
/// Halves an integer or real exactly as a shift: an even integer stays an integer, an odd one
/// becomes the real with fraction 1/2; a real's mantissa loses its lowest bit. Each part of a
/// complex value is halved so.
void halveValue(Machine& m, numbers::ValueRef v);
/// Applies `step` (a change in place of a real number) to v, or to each part of v when it is
/// complex.
void changeEachPart(Machine& m, numbers::ValueRef v, void (*step)(Machine&, numbers::ValueRef));

/// Pushes a copy of v and returns the new top.
numbers::ValueRef pushCopy(Machine& m, numbers::ConstValueRef v);
/// Pushes -v (a number or a complex value) and returns the new top.
numbers::ValueRef pushNegated(Machine& m, numbers::ConstValueRef v);
/// Pushes the integer 0 and returns the new top (a slot to build a value in).
numbers::ValueRef pushZero(Machine& m);

}  // namespace kestra::functions
