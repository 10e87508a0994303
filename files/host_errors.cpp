/*
 * Maps a host error to one of the command's three messages, or to "Disk full".
 */
#include "files/host_errors.h"

namespace kestra::files {

void raiseHostError(platform::HostError error, const HostErrorMessages& messages) {
  switch (error) {
    case platform::HostError::NotFound:
      raise(messages.notFound);
    case platform::HostError::AccessDenied:
    // An existing target shares the access-denied message.
    case platform::HostError::AlreadyExists:
      raise(messages.accessDenied);
    case platform::HostError::DiskFull:
      raise(Msg::DiskFull);
    case platform::HostError::None:
    // None also falls through here, so calling with None raises messages.other.
    case platform::HostError::Other:
      break;
  }
  raise(messages.other);
}

}  // namespace kestra::files
