// Starting another program and waiting for it, without a shell in between.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kestra::platform {

/// Runs `program` with `args` as its arguments and waits for it to end. Each argument reaches the
/// program as one argument, whatever bytes it holds; no shell reads them. A `program` without a
/// '/' is looked up in PATH. With `nullInput` the program reads from the null device; its output
/// goes where ours goes. Returns its exit status, or nothing when it could not be started or was
/// ended by a signal.
std::optional<int> runProgram(const std::string& program, const std::vector<std::string>& args, bool nullInput);

}  // namespace kestra::platform
