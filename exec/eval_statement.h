// `eval(`: statements held in a string run in a calculation-stack slot, inside the same dispatch
// loop as the statement that started them. Control may leave the slot for good (`goto`, `next`
// of an outer loop, `return`, `run`): the slot is then given back as soon as nothing can lead
// into it any more.
#pragma once
#include <cstdint>
#include <span>

#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `eval(s)`: runs the statements held in the string s in a calculation-stack slot, then continues
/// after the `eval(`. A string whose first byte is 0 is code already (a zero byte, the code, two
/// zero bytes) and runs only if its tokens end exactly at its end with no resolved forms, filled
/// slots, line ends or end-of-eval bytes. Raises Msg::IllegalParameter (not a string, 1086 bytes or
/// more), Msg::LineTooLong (the code and its end mark do not fit the slot), Msg::SyntaxError (a
/// coded string that fails the check).
void execEval(Machine& m);
/// The code held in a coded string `text` (whose first byte is 0): the bytes between that zero
/// byte and the two zero bytes that end it (none for the one byte 0), checked as `eval(` and
/// `val(` run them. Raises Msg::SyntaxError unless the code is plain tokenizer output.
std::span<const std::uint8_t> codeOfCodedString(numbers::StringParts text);

/// The end mark of text run by `eval(` (token 0xBD): goes on after the `eval(` statement and gives
/// its slot back.
bool execEvalEnd(Machine& m);

/// Gives back the slots of `eval(` code that control has left for good, newest first, as long as
/// nothing (the execution position, a routine or loop frame made since, the continuation) leads
/// into them. Used where the calculation-stack depth is checked or recorded.
void releaseLeftEvals(Machine& m);

/// The statement position that stands for `pc` in reports: a position inside `eval(` code stands
/// for its `eval(` statement (and so on outwards).
std::uint16_t statementPosition(const Machine& m, std::uint16_t pc);

}  // namespace kestra::exec
