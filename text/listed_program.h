// The stored program as the editor's program-scrolling keys read it: lines by number, listed.
#pragma once
#include <memory>

#include "platform/console.h"

namespace kestra {
struct Machine;
}

namespace kestra::text {

/// Lines of `m`'s program for the console. Each look-up undoes resolved references first; a
/// damaged text reads as no lines.
std::unique_ptr<platform::ProgramLines> makeListedProgram(Machine& m);

}  // namespace kestra::text
