// From DOS names to host paths. A name may start with a drive ("A:"), then directories separated
// by `\` or `/`, then the file name. Each part is found by its exact name, else by a match that
// ignores ASCII case (the first in name order), so files made by other tools in lower case are
// found; a file that is not there gets its name with ASCII letters upper-cased, as DOS would
// create it. ".." never climbs above the root of a drive. A name with control bytes, an unmapped
// drive or a directory that is not there resolves to an error and names no host file.
#pragma once
#include <string>
#include <string_view>

#include "platform/host_error.h"

namespace kestra::files {

struct HostPath {
  std::string path;  // absolute host path; empty when `error` is set
  platform::HostError error = platform::HostError::None;
  bool exists = false;  // the last part names an existing entry
};

/// The host path of a file named `dosName`.
HostPath resolveDosName(std::string_view dosName);

/// The host directory named by a directory part (`dosDirectory` may be empty: the current
/// directory; it may end with a separator).
HostPath resolveDosDirectory(std::string_view dosDirectory);

}  // namespace kestra::files
