// Start-up: from program start to the first prompt, and the way back to the host.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "machine/build_config.h"

namespace kestra {

/// Runs the interpreter for one build; returns the process exit status.
int runInterpreter(const BuildConfig& config, int argc, char** argv);

/// The program-start line from the program's arguments: joined by blanks behind one leading blank,
/// with `run"` put before a tail whose first full stop (before any double quote) starts `.zq`.
std::string programStartLine(const std::vector<std::string_view>& args);

/// Accepts a constants-file image only if it is long enough and has its end markers and the
/// first prime where they belong.
bool constantsImageValid(const std::vector<unsigned char>& image);

}  // namespace kestra
