// The commands that work on the program as a whole: listing, new and revive, delete, renum, auto,
// edit, the cross-reference listings and the variable rename. Each handler is entered with
// m.run.pc just after its token and leaves it after its operands. Those returning bool are steps
// of the statement table: false ends the direct line (m.run.exit tells whether the prompt follows).
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::text {

/// `list` [range | -n], `llist` (also to the printer).
bool execList(Machine& m);
bool execLlist(Machine& m);
/// `new`: empties the program, keeping the old text behind the cleared first link for `revive`.
/// "Cannot do" inside a program.
bool execNew(Machine& m);
/// `revive`: brings back the program that `new` emptied, after checking the old text; a damaged
/// old text keeps the empty program and raises "Cannot do".
bool execRevive(Machine& m);
/// `delete` range: "Syntax error" without a closed range or without lines in it.
bool execDelete(Machine& m);
/// `renum` [new[,old]]: "Cannot do" when the numbers do not fit, "Undefined line number/label"
/// for a bad reference.
bool execRenum(Machine& m);
/// `auto` [start]: switches auto mode on.
bool execAuto(Machine& m);
/// `edit` [line]: lists the lines around the line for editing.
bool execEdit(Machine& m);
/// `xref`/`lxref` [range]: the line-number and label cross reference.
void execXref(Machine& m);
void execLxref(Machine& m);
/// `vlist`/`lvlist` [range]: the variables used.
void execVlist(Machine& m);
void execLvlist(Machine& m);
/// `vxref`/`lvxref` [variable]: where each variable is used.
void execVxref(Machine& m);
void execLvxref(Machine& m);
/// `vchg` [range,] old to new: renames a variable.
bool execVchg(Machine& m);

/// Auto mode: offers the next line number before the command loop reads a line (an existing line
/// is listed for editing, else the number and the indent blanks are printed).
void offerAutoLine(Machine& m);

}  // namespace kestra::text
