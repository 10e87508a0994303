// The simple statements that change stored values or the precision settings: swap, inc, dec,
// clr, neg, reduce, word, point and school.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `swap v, w`: both short, both long or both full-length. Msg::TypeMismatch, Msg::IllegalParameter.
void execSwap(Machine& m);
/// `inc v {, v}` and `dec v {, v}`: integers only (Msg::IllegalParameter), Msg::Overflow.
void execInc(Machine& m);
void execDec(Machine& m);
/// `clr v {, v}` (each becomes 0) and `clr time` (the elapsed-time reference becomes the current
/// day of the week, hour, minute and second).
void execClr(Machine& m);
/// `neg v {, v}`: numbers and polynomials change sign; strings and packed values are refused.
void execNeg(Machine& m);
/// `reduce v, w`: the fraction v/w in lowest terms with w > 0; integers only.
void execReduce(Machine& m);
/// `word` n | -n | * | -*: sets the word setting and re-allocates the variables. Raises
/// Msg::CannotDo inside a routine, Msg::IllegalParameter, Msg::VariableAreaFull (nothing changed).
void execWord(Machine& m);
/// `point` n | -n | * | -*: sets the fraction words of reals; in direct mode re-allocates the
/// variables, in a program raises Msg::FractionalNumberExists (setting kept) while reals are stored.
void execPoint(Machine& m);
/// `school` (table D): school flag on, point 5, 17 display decimals. Raises
/// Msg::FractionalNumberExists, changing nothing, when that changes the point setting while a
/// variable holds a real (stored reals are never rescaled).
void execSchool(Machine& m);

/// Default word settings: school off, word = word limit, point 4, 19 display decimals.
void setDefaultWordSettings(Machine& m);
/// "Words for long variables " word " (Words for internal calculation " limit ")" and CR LF.
void printWordsLine(Machine& m);
/// The display of `point`: "Words for fractionals " point " (Decimals for display " d ")" and
/// CR LF, or in school mode "Fractionals for display " 2 point; a new line first if needed.
void printPointLine(Machine& m);
/// Display decimals for `point` n: floor(8n * 39456 / 65536), or the school-mode value.
std::uint16_t displayDecimalsFor(std::uint16_t point, bool school);

}  // namespace kestra::exec
