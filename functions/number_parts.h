// The functions that take numbers apart: `re(`, `im(`, `conj(` for complex values, `num(`, `den(`
// for rationals, `alen(` for the digits of an integer part, and the constant `#eps`.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// re(x), im(x), conj(x): the real part, the imaginary part, the conjugate of a complex x; any
/// other number gives itself, 0, itself. Msg::IllegalParameter for a string, packed or polynomial.
void execRe(Machine& m);
void execIm(Machine& m);
void execConj(Machine& m);
/// num(x), den(x): numerator and denominator of a rational; x and 1 for an integer.
/// Msg::IllegalParameter for anything else.
void execNum(Machine& m);
void execDen(Machine& m);
/// alen(x): the number of decimal digits of the integer part of |x| (1 for 0) for an integer or a
/// real x. Msg::IllegalParameter for anything else.
void execAlen(Machine& m);
/// #eps: the smallest positive real, 65536^-point.
void execEps(Machine& m);

}  // namespace kestra::functions
