// The statements that bring values in from outside an expression: `read` with `data` and
// `restore`, and `input` and `strinput` from the keyboard. Numbered data files (`input #`,
// `restore #`) are files/; they hand the other forms over to these handlers.
#pragma once
#include <cstddef>
#include <string>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `read` v {, v}: each variable takes the next `data` item, evaluated when read, by the store
/// rule. Raises "No data" after the last item, "Syntax error" for a target that is not a variable.
void execRead(Machine& m);
/// `restore` line | label: the next `read` starts there. Raises "No data" (no line with that
/// number), "Undefined line number/label", "Syntax error" without a target.
void execRestoreData(Machine& m);

/// The longest answer line: the input buffer's characters.
constexpr std::size_t kAnswerLimit = 1072;

/// Reads the next answer line of a redirect file (files/ supplies it).
using AnswerReader = std::string (*)(Machine&);

/// `input` [prompt `;`] v {, v}: writes the prompt and "? ", reads a line and evaluates one
/// expression of the answer for each variable. An empty or unreadable answer, or one with too
/// few or too many items, gives "Input error. Redo from start." and asks again; a break while the
/// line is read stops the program at this statement. With `fromFile` the answer is the next line
/// it reads (no "? " is written) and too few or too many items are "Illegal parameter".
void execInput(Machine& m, AnswerReader fromFile = nullptr);
/// `strinput` [prompt `;`] v: the whole answer as a string.
void execStrinput(Machine& m, AnswerReader fromFile = nullptr);

}  // namespace kestra::exec
