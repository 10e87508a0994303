// The elementary functions of complex arguments, built from the real routines and the complex
// operators, each in place on a value holding a complex number (the parts integers or reals).
// Results are in normal form: a zero imaginary part leaves the real part alone.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// e^v of a number or a complex value.
void exponential(Machine& m, numbers::ValueRef v);
/// log v: real for v > 0, log|v| + i pi for v < 0, complex for a complex v; IP for 0.
void logarithm(Machine& m, numbers::ValueRef v);

/// |z| as `abs(` takes it: |b| when the real part is 0; otherwise the square root of a^2 + b^2
/// truncated to `point` fraction words (an integer sum through the real square root, a sum of
/// real mantissas through the integer square root).
void complexMagnitude(Machine& m, numbers::ValueRef v);
/// arg x of a number: 0 for x >= 0, pi for x < 0.
void numberArgument(Machine& m, numbers::ValueRef v);
/// arg z in (-pi, pi]: atan(|b| / |a|) or pi/2 - atan(|a| / |b|), folded by the signs of a, b.
void complexArgument(Machine& m, numbers::ValueRef v);

/// The principal square root; for a negative real part the root with positive imaginary part.
void complexSqrt(Machine& m, numbers::ValueRef v);
/// e^a cos b + i e^a sin b.
void complexExp(Machine& m, numbers::ValueRef v);
/// log|z| + i arg z.
void complexLog(Machine& m, numbers::ValueRef v);
/// sin z = sin a cosh b + i cos a sinh b; cos z = cos a cosh b - i sin a sinh b.
void complexSin(Machine& m, numbers::ValueRef v);
void complexCos(Machine& m, numbers::ValueRef v);
/// tan z = (e^(2iz) - 1) / (i (e^(2iz) + 1)).
void complexTan(Machine& m, numbers::ValueRef v);
/// atan z = log((i - z) / (i + z)) / (2i).
void complexAtan(Machine& m, numbers::ValueRef v);

}  // namespace kestra::functions
