// How each file command reports a failed host operation: DOS told its callers "file not found"
// (error 2) and "access denied" (error 5) apart from every other failure, and each command has
// its own message for the three; a full disk is always "Disk full".
#pragma once
#include "machine/messages.h"
#include "platform/host_error.h"

namespace kestra::files {

struct HostErrorMessages {
  Msg notFound;
  Msg accessDenied;  // also an existing target where a command refuses to replace one
  Msg other;
};

/// Raises the message `messages` gives for `error` (which must not be HostError::None).
[[noreturn]] void raiseHostError(platform::HostError error, const HostErrorMessages& messages);

/// Raises for `error` unless it is HostError::None.
inline void checkHost(platform::HostError error, const HostErrorMessages& messages) {
  if (error != platform::HostError::None) raiseHostError(error, messages);
}

}  // namespace kestra::files
