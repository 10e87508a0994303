// Searching a directory with a DOS pattern, as `dir`, `exist(` and the selector do.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host_directory.h"

namespace kestra::files {

/// The entries matching the pattern `dosPattern` (a directory part and a wildcard name), sorted
/// by name; nothing when the directory is not there or cannot be read.
std::optional<std::vector<platform::DirEntry>> searchDirectory(std::string_view dosPattern);

/// The host directory the directory part of `dosPattern` names; nothing when it is not there.
std::optional<std::string> searchedDirectory(std::string_view dosPattern);

}  // namespace kestra::files
