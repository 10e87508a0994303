// The elementary functions and constants: handlers of their function-table entries. Each is
// entered with pc on its first argument (the keyword includes its `(`; the constants take none)
// and leaves one value pushed. A number argument (integer, rational, real) is taken in its real
// form at the current `point`; a string, packed or polynomial argument is
// Msg::IllegalParameter. Results are truncated to `point` fraction words.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// sqrt(x): the real root for x >= 0, 0 + i sqrt(-x) below 0, the principal root of a complex x.
void execSqrt(Machine& m);
/// exp(x), complex for a complex x.
void execExp(Machine& m);
/// log(x): real for x > 0, log|x| + i arg x for a negative or complex x; IP for 0.
void execLog(Machine& m);
/// sin(x), cos(x), tan(x) in radians; complex for a complex x.
void execSin(Machine& m);
void execCos(Machine& m);
void execTan(Machine& m);
/// atan(x) in (-pi/2, pi/2) for a number; complex for a complex x.
void execAtan(Machine& m);
/// sinh(x) = (e^x - e^-x) / 2, cosh(x) = (e^x + e^-x) / 2, each halving a one-bit shift.
void execSinh(Machine& m);
void execCosh(Machine& m);
/// arg(x): 0 for x >= 0 and pi for x < 0; the argument in (-pi, pi] of a complex x.
void execArg(Machine& m);
/// pi(x): pi times x with every fraction word kept (each part of a complex x). IP when x is
/// too long for pi with as many extra words as x has integer words.
void execPiTimes(Machine& m);
/// besselj(n, x), besseli(n, x): the power series of J_n and I_n with the ordinary operators,
/// ending when a term becomes 0. n must be an integer 0..1014 followed by a comma, else IP.
void execBesselj(Machine& m);
void execBesseli(Machine& m);

}  // namespace kestra::functions
