// The `print` statement and the print format of values.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// Handler of `print` (and `?`): entered with m.run.pc just after the token; prints the list
/// through the channel layer and leaves pc on the token that ended it (CR, `:`, or a token that
/// cannot begin an item, such as `else`).
void execPrint(Machine& m);
/// Handler of `lprint` (and `l?`): the print list on the printer.
void execLprint(Machine& m);
/// The print list at m.run.pc written to the channels of `mask`: items (expressions, `using(`,
/// `tab(`) separated by `;` or `,`; the output mask, the using format and the newline state are
/// restored afterwards. Raises "Illegal parameter" for bad `using(` or `tab(` numbers.
void execPrintList(Machine& m, std::uint8_t mask);

/// Writes the top calculation-stack value in the print format, without popping it.
void printValue(Machine& m);

/// Restores the print defaults (positive-sign and trailing characters blank), as the reset of
/// the run state does.
void resetPrintDefaults(Machine& m);

}  // namespace kestra::exec
