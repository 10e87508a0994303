// `on error goto` line | label, and `error` used as a statement.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `on error goto` target: sets the error handler position. "Undefined line number/label" for a
/// missing target, "Syntax error" for any other form.
void execOn(Machine& m);
/// `error` as a statement: "Syntax error".
[[noreturn]] void execError(Machine& m);

}  // namespace kestra::exec
