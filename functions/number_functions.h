// The functions that round, measure and classify values: `int(`/`floor(`, `ceil(`, `fix(`,
// `round(`, `abs(`, `sgn(`, `absmax(`, `absadd(`, `cvr(`, `max(`, `min(`, `len(`, `type(`,
// `attrib(`. Each is entered with pc on its first argument and leaves one value pushed; "IP" below
// is Msg::IllegalParameter, a missing comma or `)` Msg::SyntaxError.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// int(x) / floor(x), ceil(x), fix(x), round(x): an integer, rational or real x rounded to an
/// integer down, up, toward 0, or to the nearest (halves away from 0). IP for other types.
void execInt(Machine& m);
void execCeil(Machine& m);
void execFix(Machine& m);
void execRound(Machine& m);

/// abs(x): |x| for integers, rationals and reals; for a complex a + bi the real sqrt(a^2 + b^2)
/// truncated to `point` fraction words (|b| when a = 0). IP for other types; Msg::Overflow past
/// the word limit.
void execAbs(Machine& m);
/// sgn(x): -1, 0 or 1 for an integer, rational or real; IP otherwise.
void execSgn(Machine& m);
/// absmax(z), absadd(z): max(|re|, |im|) and |re| + |im| of a complex z; abs( of other numbers.
void execAbsmax(Machine& m);
void execAbsadd(Machine& m);
/// cvr(x): a rational converted to a real; integers and reals unchanged; IP for other types.
/// Needs a free scratch slot (Msg::CalcStackFull).
void execCvr(Machine& m);
/// max(a, b, ...), min(a, b, ...): the greatest / least argument by the ordering of comparisons,
/// the earlier of equal ones. One argument is Msg::SyntaxError; values that cannot be ordered IP.
void execMax(Machine& m);
void execMin(Machine& m);

/// len(x): significant bits of an integer's magnitude, bytes of a string, members of a packed
/// value, coefficients of a polynomial. IP for rationals, reals and complex values.
void execLen(Machine& m);
/// type(x): 1 integer, 2 rational, 3 real, 4 complex, 5 string, 6 packed, 7 polynomial, 8 modular
/// polynomial, 255 for a header that names no type.
void execType(Machine& m);
/// attrib(x): the header word of x as an integer.
void execAttrib(Machine& m);

}  // namespace kestra::functions
