// Why a host file operation failed, in the few kinds the file commands tell apart. The commands
// turn a kind into their own message (a missing file is "No file" for one, "Cannot open" for
// another).
#pragma once
#include <cstdint>

namespace kestra::platform {

enum class HostError : std::uint8_t {
  None,
  NotFound,       // no such file or directory on the path
  AccessDenied,   // permission, read-only file or file system
  AlreadyExists,  // the target of a create or rename is there
  DiskFull,       // no space, quota or file-size limit
  Other,          // anything else: bad name, unmapped drive, I/O error
};

/// The kind of the host error in errno.
HostError hostErrorFromErrno(int error);

}  // namespace kestra::platform
