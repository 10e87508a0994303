// Stand-ins for the two ways out to the host's programs, linked into every fuzz target in place
// of the real ones: a fuzzed `doscmd` or help request runs nothing.
#include "platform/child_process.h"
#include "platform/shell_command.h"

namespace kestra::platform {

int runShellCommand(const std::string&, bool) { return -1; }

std::optional<int> runProgram(const std::string&, const std::vector<std::string>&, bool) { return std::nullopt; }

}  // namespace kestra::platform
