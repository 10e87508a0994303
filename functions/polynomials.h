// The polynomial functions and the modulus: handlers of their function-table entries (entered
// with pc on the first argument, leaving one value pushed), the `modulus` statement, and the
// polynomial steps of gcd(, lcm( and modpow(. "IP" below is Msg::IllegalParameter.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// The statement `modulus = e`: e is 0 (no modulus) or a prime below 65536 (IP otherwise); a
/// missing `=` is Msg::SyntaxError.
void execModulus(Machine& m);
/// `modulus` as an operand: the current modulus as an integer (0 when none is set).
void execModulusOperand(Machine& m);

/// poly(c0, c1, ...): the polynomial with these coefficients from the constant term up, over the
/// integers modulo the modulus when one is set (then each argument must be an integer). Zero
/// coefficients at the top are dropped; all zero gives 0. No argument or a non-number is IP;
/// Msg::Overflow past the word limit.
void execPoly(Machine& m);
/// coeff(p, n): the coefficient of degree n (0..65535) of a polynomial, a residue as an integer;
/// 0 above the degree and for the integer 0; IP for any other value.
void execCoeff(Machine& m);
/// deg(p): the degree; 0 for a nonzero number, -1 for 0; IP for strings and packed values.
void execDeg(Machine& m);
/// lcoeff(p), ccoeff(p): the highest and the constant coefficient; 0 for 0; IP otherwise.
void execLcoeff(Machine& m);
void execCcoeff(Machine& m);
/// monic(p): p divided by its highest coefficient; 1 for a nonzero number, 0 for 0.
void execMonic(Machine& m);
/// diff(p): the derivative; 0 for numbers and polynomials of degree 0.
void execDiff(Machine& m);
/// The two-argument form of val(: with p and x pushed (x on top), replaces them by p evaluated at
/// x by Horner's rule; x may be any number or, for a general p, a general polynomial (the
/// composition). A modular p takes an integer x under its own modulus and gives an integer
/// residue. A number p stays as it is.
void evaluatePolynomialAt(Machine& m);
/// modmul(a, b, m): the product of two general polynomials with each partial product and running
/// sum reduced with `@` m (m >= 0; 0 is Msg::DivisionByZero). Needs six free slots.
void execModmul(Machine& m);

/// The statement `coeff(v, n) = e` (entered after `coeff(`): sets the coefficient of degree n of the
/// polynomial in the long or full-length variable or element v (0 becomes a polynomial of the
/// current modulus, or a general one); e is reduced modulo p for a modular polynomial, any number
/// for a general one. Zero coefficients at the top are dropped. IP for other targets or values
/// and for a modulus that is not the current one; Msg::Overflow beyond the target's capacity.
void execCoeffAssign(Machine& m);

/// The polynomial gcd step of gcd(: `left` := gcd(left, right), at least one of them a
/// polynomial, the other promoted; IP for a general with a modular polynomial.
void polynomialGcdStep(Machine& m, numbers::ValueRef left, numbers::ConstValueRef right);
/// The polynomial step of lcm(: `left` := left * (right \ gcd(left, right)).
void polynomialLcmStep(Machine& m, numbers::ValueRef left, numbers::ConstValueRef right);
/// modpow(a, n, m) with a polynomial m, the three arguments on top of the stack: replaces them
/// by a^n mod m (the base a polynomial of m's kind, n >= 0 an integer; IP otherwise).
void polynomialModpow(Machine& m);

}  // namespace kestra::functions
