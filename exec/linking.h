// Linking: variable references in coded text get the value-field address of their table entry
// written over their first two name bytes, so that no name is looked up while a program runs.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// Links every reference of the program (only when not linked), creating entries in order of
/// first occurrence, then lays out the heap. Raises Msg::VariablesTooMany (program left unlinked)
/// when the table or the variable area is exhausted, Msg::VariableAreaFull from the layout.
void linkProgram(Machine& m);

/// Links the program, then the references of the code at `pos` (a line held outside the program:
/// the direct line, text coded by `input` or `eval(`) up to its CR. A failure unlinks the program
/// and raises Msg::VariableAreaFull.
void linkLine(Machine& m, std::uint16_t pos);

/// Prepares the program and the direct line for execution as the command loop needs before
/// running a direct line: builds the label table if invalid, links the program's variables, then
/// the direct line's. Raises the label-table and linking errors.
void prepareDirectLine(Machine& m);

/// Finds or creates the entry for the unlinked reference at `pos`; returns its value-field
/// address. Raises Msg::VariablesTooMany when the table is full or a new block does not fit below
/// the variable-area limit.
std::uint16_t findOrCreateEntry(Machine& m, std::uint16_t pos);

}  // namespace kestra::exec
