// The functions on the parts of complex values, `re(`, `im(`, `conj(`, and the constant `#eps`.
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
/// #eps: the smallest positive real, 65536^-point.
void execEps(Machine& m);

}  // namespace kestra::functions
