// Host file services used outside the DOS file layer: reading whole small files, locating the
// running program, environment settings.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestra::platform {

/// Reads at most `maxBytes` of the file at `path`; nothing when it cannot be opened or read.
std::optional<std::vector<unsigned char>> readFileBounded(const std::string& path, std::size_t maxBytes);
/// Directory of the running program, with a trailing '/'; empty when unknown.
std::string executableDirectory();
/// Every entry of the environment ("NAME=value"), in order.
std::vector<std::string> environmentEntries();
/// The folder where an installation keeps the programs' data (the constants file, the help pages):
/// share/kestra beside the folder of the running program, with a trailing '/'; empty when the
/// program's folder is unknown.
std::string installedDataDirectory();
/// Value of an environment variable; nothing when unset.
std::optional<std::string> environment(const char* name);

}  // namespace kestra::platform
