/*
 * Maps errno values onto the few HostError kinds; 0 is None, and any value not listed, such as EIO
 * or EINVAL, is Other.
 */
#include "platform/host_error.h"

#include <cerrno>

namespace kestra::platform {

HostError hostErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return HostError::None;
    case ENOENT:
    case ENOTDIR:
    // A name that is too long is reported as a missing file.
    case ENAMETOOLONG:
      return HostError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return HostError::AccessDenied;
    case EEXIST:
    case ENOTEMPTY:
      return HostError::AlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return HostError::DiskFull;
    default:
      return HostError::Other;
  }
}

}  // namespace kestra::platform
