// Host directory services: listing, file status, delete, rename, the read-only bit, the current
// directory and free space. Paths are host paths; the DOS-name layer (files/) makes them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_error.h"

namespace kestra::platform {

struct DirEntry {
  std::string name;
  bool directory = false;
  bool readOnly = false;  // no write bit in the mode
  std::uint64_t size = 0;
};

/// The entries of the directory at `path` ("." and ".." included), sorted by name byte by byte;
/// nothing when it cannot be read (`error` says why).
std::optional<std::vector<DirEntry>> listDirectory(const std::string& path, HostError& error);

/// Status of the entry at `path` (symbolic links followed); nothing when there is none.
std::optional<DirEntry> fileStatus(const std::string& path, HostError& error);

/// True when the file at `path` may not be written: it has no write bit in its mode (the read-only
/// attribute, honoured even where the host would allow the write) or the host refuses write
/// access. For a missing file the directory that would hold it is asked instead.
bool writeProtected(const std::string& path);

/// Deletes the file at `path` (never a directory).
HostError removeFile(const std::string& path);
/// Renames `from` to `to`, never replacing an existing `to` (AlreadyExists).
HostError renameNoReplace(const std::string& from, const std::string& to);
/// Sets or clears the read-only state: clears every write bit, or gives the owner's write bit
/// back (with group and others as the umask allows).
HostError setReadOnly(const std::string& path, bool readOnly);

/// `path` made absolute with symbolic links and "." / ".." resolved; `path` itself when it cannot be.
std::string canonicalPath(const std::string& path);

/// The process's current directory (absolute).
std::string currentDirectory();
HostError changeDirectory(const std::string& path);

/// Bytes available to the user on the file system that holds `path`.
std::optional<std::uint64_t> freeBytes(const std::string& path);

}  // namespace kestra::platform
