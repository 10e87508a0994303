// Taking a file name from the statement: the name is a full expression whose value must be a
// string; the file-name rules of files/dos_name.h are applied to it.
#pragma once
#include "files/dos_name.h"

namespace kestra {
struct Machine;
}

namespace kestra::files {

enum class ZeroName : bool { Refused, MeansNone };

/// Evaluates the expression at m.run.pc and applies the file-name rules. A value that is not a
/// string is "Illegal parameter", except the integer 0 with ZeroName::MeansNone, which gives the
/// empty (path-only) name. Raises "Too long file name" as takeDosName does.
DosName evaluateDosName(Machine& m, ZeroName zero = ZeroName::Refused);

}  // namespace kestra::files
