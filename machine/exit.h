// Leaving the interpreter from any depth. The request unwinds to the start-up code, which returns
// the status from main, so every destructor on the way runs (files close, the terminal is restored).
#pragma once

namespace kestra {

/// Thrown by exitInterpreter and caught only by the start-up code.
struct ExitRequest {
  int status;
};

/// Leaves the program with exit status `status`, as `system` does.
[[noreturn]] inline void exitInterpreter(int status) { throw ExitRequest{status}; }

}  // namespace kestra
