// The simple statements that change stored values or the precision settings: swap, inc, dec,
// clr, neg, reduce, word, point, school and eval(.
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
/// `clr v {, v}` (each becomes 0) and `clr time`.
void execClr(Machine& m);
/// `neg v {, v}`: numbers and polynomials change sign; strings and packed values are refused.
void execNeg(Machine& m);
/// `reduce v, w`: the fraction v/w in lowest terms with w > 0; integers only.
void execReduce(Machine& m);
/// `word` n | -n | * | -*: sets the word setting and re-allocates the variables.
void execWord(Machine& m);
/// `point` n | -n | * | -*: sets the fraction words of reals.
void execPoint(Machine& m);
/// `school` (table D): school flag on, point 5, 17 display decimals.
void execSchool(Machine& m);
/// `eval(s)`: runs the statements held in the string s, then continues after the `eval(`.
void execEval(Machine& m);
/// The end mark of text run by `eval(` (token 0xBD): hands control back to `eval(` (returns false
/// with m.run.exit = ExitKind::EvalEnd).
bool execEvalEnd(Machine& m);

/// Default word settings: school off, word = word limit, point 4, 19 display decimals.
void setDefaultWordSettings(Machine& m);
/// "Words for long variables " word " (Words for internal calculation " limit ")" and CR LF.
void printWordsLine(Machine& m);
/// Display decimals for `point` n: floor(8n * 39456 / 65536), or the school-mode value.
std::uint16_t displayDecimalsFor(std::uint16_t point, bool school);

}  // namespace kestra::exec
