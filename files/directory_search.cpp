/*
 * Resolves the directory part of a DOS pattern to a host directory, lists that directory and keeps
 * the entries whose names match the pattern's last part; searchDirectory builds on
 * searchedDirectory, which does the resolving alone.
 */
#include "files/directory_search.h"

#include "files/dos_name.h"
#include "files/host_path.h"
#include "files/wildcard.h"

namespace kestra::files {

std::optional<std::string> searchedDirectory(std::string_view dosPattern) {
  const HostPath dir = resolveDosDirectory(directoryPart(dosPattern));
  if (dir.error != platform::HostError::None) return std::nullopt;
  return dir.path;
}

std::optional<std::vector<platform::DirEntry>> searchDirectory(std::string_view dosPattern) {
  const std::optional<std::string> dir = searchedDirectory(dosPattern);
  if (!dir) return std::nullopt;
  platform::HostError error = platform::HostError::None;
  // The listing's error code is dropped; any failure to list gives nothing, as a missing directory
  // does.
  auto entries = platform::listDirectory(*dir, error);
  if (!entries) return std::nullopt;
  // The pattern is what follows the last separator, so "A:\X\*.ZQ" matches "*.ZQ" against each
  // entry name.
  const std::string_view pattern = lastPart(dosPattern);
  std::vector<platform::DirEntry> found;
  for (platform::DirEntry& e : *entries) {
    if (wildcardMatch(pattern, e.name)) found.push_back(std::move(e));
  }
  return found;
}

}  // namespace kestra::files
