// The elementary functions of real arguments, each in place on a value that holds a number
// (integer, rational or real; taken in its real form at the current `point`). Every series,
// reduction and truncation step is the prescribed one, so that results agree to the last bit
// at every fraction length. A zero result is the integer 0; other results are reals.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// The square root of x >= 0: the mantissa shifted up by `point` words, then its integer square
/// root. Msg::Overflow when the shifted mantissa passes the word limit.
void realSqrt(Machine& m, numbers::ValueRef v);
/// e^x: reduction by multiples of ln 2 to within ln 2 / 2, the power series, a reciprocal for a
/// negative exponent (Msg::Overflow when 2 * point + 1 words pass the word limit) and a shift.
/// Msg::Overflow past the word limit, Msg::SeriesNotConverge.
void realExp(Machine& m, numbers::ValueRef v);
/// ln x for x > 0: normalised to [1, 2), the series in (y - 1) / (y + 1), plus a multiple of
/// ln 2. Msg::IllegalParameter for x <= 0, Msg::SeriesNotConverge.
void realLog(Machine& m, numbers::ValueRef v);
/// sin x and cos x: reduction modulo pi with extra words, then into [0, pi / 4], then a series.
/// Msg::IllegalParameter when the argument is too long for the extra words.
void realSin(Machine& m, numbers::ValueRef v);
void realCos(Machine& m, numbers::ValueRef v);
/// tan x = sin t / cos t of x reduced into [0, pi / 2]. Msg::DivisionByZero for a zero cosine.
void realTan(Machine& m, numbers::ValueRef v);
/// atan x in (-pi/2, pi/2): 1/x above 1, atan(1/2) and atan(1/4) peeled off, then a series.
/// Msg::Overflow where a real quotient does, Msg::SeriesNotConverge.
void realAtan(Machine& m, numbers::ValueRef v);

}  // namespace kestra::functions
