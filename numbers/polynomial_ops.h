// The operators on polynomials with general coefficients (X) and on polynomials modulo a prime
// (M), as handlers of the operator tables. A number meeting a general polynomial is promoted to
// a polynomial of degree 0 (the integer 0 stays 0); an integer meeting a modular polynomial
// becomes its residue modulo the current modulus. Results are in normal form: a polynomial whose
// coefficients are all zero is the integer 0, one of degree 0 stays a polynomial.
//
// Every operation on modular polynomials first checks each operand's modulus word against the
// current modulus: Msg::IllegalModulus on a difference, and for an integer promoted while no
// modulus is set. "IP" below is Msg::IllegalParameter.
#pragma once
#include <cstdint>

#include "numbers/operators.h"

namespace kestra::numbers {

/// X with X or a number: the coefficient-wise sum. Msg::Overflow past the word limit.
void addPolynomials(Machine& m, ValueRef left, ConstValueRef right);
/// X with X or a number: the schoolbook product. Needs five free slots (Msg::CalcStackFull).
void multiplyPolynomials(Machine& m, ValueRef left, ConstValueRef right);
/// Each coefficient changes sign.
void negatePolynomial(Machine& m, ValueRef v);
/// X \ X: the quotient of long division (rational coefficients where they are needed); the
/// remainder goes to `res`. Msg::DivisionByZero for the divisor 0.
void quotientPolynomials(Machine& m, ValueRef left, ConstValueRef right);
/// X @ X: the remainder of long division (also left in `res`).
void remainderPolynomials(Machine& m, ValueRef left, ConstValueRef right);
/// X with a number by `\`, `@`, `/` or `//`: each coefficient combined with the number by that
/// operator, zero coefficients at the top dropped.
void quotientCoefficients(Machine& m, ValueRef left, ConstValueRef right);
void remainderCoefficients(Machine& m, ValueRef left, ConstValueRef right);
void divideCoefficients(Machine& m, ValueRef left, ConstValueRef right);
void ratioCoefficients(Machine& m, ValueRef left, ConstValueRef right);
/// A number \ or @ a polynomial: 0 (and `res` 0) when the number is 0, else IP.
void divideZeroByPolynomial(Machine& m, ValueRef left, ConstValueRef right);
/// X ^ n for a one-word n >= 0 (IP otherwise): square and multiply over the bits of n;
/// Msg::Overflow when n times the degree passes the word limit.
void powerPolynomial(Machine& m, ValueRef left, ConstValueRef right);
/// X = X: equal counts and equal coefficients; X = number: one coefficient equal to the number.
unsigned comparePolynomials(Machine& m, ConstValueRef left, ConstValueRef right);

/// M with M or an integer: `+` and `*` modulo p.
void addModular(Machine& m, ValueRef left, ConstValueRef right);
void multiplyModular(Machine& m, ValueRef left, ConstValueRef right);
void negateModular(Machine& m, ValueRef v);
/// M \ M and M @ M: long division modulo p; the remainder goes to `res`.
void quotientModular(Machine& m, ValueRef left, ConstValueRef right);
void remainderModular(Machine& m, ValueRef left, ConstValueRef right);
/// M / I and M // I: each coefficient times the inverse of the integer modulo p
/// (Msg::DivisionByZero when p divides it).
void divideModularByInteger(Machine& m, ValueRef left, ConstValueRef right);
/// M ^ n for a one-word n >= 0 (IP otherwise).
void powerModular(Machine& m, ValueRef left, ConstValueRef right);
/// The exponent of a polynomial power: a one-word integer >= 0; IP for anything else.
std::uint16_t polynomialExponent(ConstValueRef e);

/// M = M: the same modulus and coefficients. M = I: unequal for 0, IP for other integers.
unsigned compareModular(Machine& m, ConstValueRef left, ConstValueRef right);

}  // namespace kestra::numbers
