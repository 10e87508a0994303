// Running a command line in the system shell for `doscmd`.
#pragma once
#include <string>

namespace kestra::platform {

/// Runs `command` with `/bin/sh -c` and waits for it; its standard output and error are the
/// interpreter's, its standard input too when `keyboard`, else the null device. Returns its exit
/// status (-1 when it could not be started).
int runShellCommand(const std::string& command, bool keyboard);

}  // namespace kestra::platform
