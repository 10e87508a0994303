// `--help` and `--version`: the two command lines that are answered without starting the
// interpreter. Any other command line is the first input line, as the command tail always was.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/build_config.h"

namespace kestra {

/// The program's name: kestra32, kestra32x, kestra16 or kestra16x.
std::string_view programName(const BuildConfig& config);

/// The text to print when `args` is exactly `--help` or `--version`; nothing otherwise.
std::optional<std::string> informationAnswer(const BuildConfig& config, const std::vector<std::string_view>& args);

}  // namespace kestra
