// A file written as a whole or not at all: the bytes go to a temporary file in the target's
// directory, which replaces the target only when `commit` finds everything written and flushed.
// Until then the old target is untouched; an abandoned writer removes its temporary file.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/host_error.h"
#include "platform/host_file.h"

namespace kestra::platform {

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  ~AtomicFile();

  /// Starts writing the file that will replace `target`.
  static AtomicFile begin(const std::string& target, HostError& error);
  bool isOpen() const { return file_.isOpen(); }
  /// Appends `bytes`; after an error nothing can be committed.
  HostError write(std::span<const std::uint8_t> bytes);
  /// Flushes, closes and renames the temporary file over the target, which takes the old
  /// target's permissions (or the normal ones less the umask). On failure the temporary file is
  /// removed and the target left as it was.
  HostError commit();
  /// Removes the temporary file; the target stays as it was.
  void abandon();

 private:
  HostFile file_;
  std::string temporary_;
  std::string target_;
  bool failed_ = false;
};

}  // namespace kestra::platform
