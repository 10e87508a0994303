// Fixed-point reals: conversion of integers and rationals to reals, the real quotient, and the
// operators where a real meets an integer or a rational. Every real result is truncated toward
// zero to `point` fraction words; a zero result is the integer 0.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// out := the real form of an integer, rational or real v (out may be v): a nonzero integer
/// shifted up by `point` words, a rational as the real quotient of its numerator by its
/// denominator; zero stays the integer 0. Raises Msg::Overflow past the word limit.
void toReal(Machine& m, ValueRef out, ConstValueRef v);
/// out := a / b for integers and reals in any mix (out may be a or b): the dividend is shifted up
/// so that the truncated quotient of the magnitudes carries `point` fraction words. Does not
/// touch `res`. Msg::DivisionByZero, Msg::Overflow when the shifted dividend is too long.
void realQuotient(Machine& m, ValueRef out, ConstValueRef a, ConstValueRef b);

/// left := left + right for integers and reals in any mix (an integer is made real first).
void addNumbers(Machine& m, ValueRef left, ConstValueRef right);
/// `+` for integers, rationals and reals, at least one a real: rationals and integers are made
/// real, then added.
void addReals(Machine& m, ValueRef left, ConstValueRef right);
/// `*` of a rational and a real: the rational is made real, then the product truncated.
void multiplyReals(Machine& m, ValueRef left, ConstValueRef right);
/// `/` for integers, rationals and reals in any mix, and `//` with a real: rationals made real,
/// then the real quotient; `res` := 0.
void divideNumbers(Machine& m, ValueRef left, ConstValueRef right);
/// Comparison (equality and ordering) of a rational with a real, as two reals.
unsigned compareReals(Machine& m, ConstValueRef left, ConstValueRef right);

/// `#eps`: pushes the smallest positive real, 65536^-point.
void pushEpsilon(Machine& m);

}  // namespace kestra::numbers
