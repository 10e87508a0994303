// `system`: leaves the interpreter.
#pragma once

namespace kestra {

struct Machine;

/// `system` [`-`]: closes files, restores the console and exits with status 0.
[[noreturn]] void execSystem(Machine& m);

}  // namespace kestra
