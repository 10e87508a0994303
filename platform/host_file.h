// An open host file: a descriptor owned by one object and closed with it. Reads and writes move
// whole requests (retrying partial transfers); failures come back as a HostError, never as an
// exception, so the file commands choose their own message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/host_error.h"

namespace kestra::platform {

class HostFile {
 public:
  enum class Access : std::uint8_t { Read, ReadWrite };

  HostFile() = default;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();

  /// Opens the existing regular file at `path`; a directory is AccessDenied.
  static HostFile open(const std::string& path, Access access, HostError& error);
  /// Creates a new file for reading and writing (normal permissions less the umask); AlreadyExists
  /// when there is one.
  static HostFile create(const std::string& path, HostError& error);

  bool isOpen() const { return fd_ >= 0; }

  struct Transfer {
    std::size_t bytes = 0;
    HostError error = HostError::None;
  };
  /// Reads until `out` is full or the file ends.
  Transfer read(std::span<std::uint8_t> out);
  /// Writes all of `bytes`; a transfer that stops short without an error is DiskFull.
  Transfer write(std::span<const std::uint8_t> bytes);
  /// Moves to byte `position` from the start.
  HostError seek(std::uint64_t position);
  /// Size of the file in bytes (0 when it cannot be read).
  std::uint64_t size() const;
  /// Flushes the data to the device (the disk reset of a close).
  HostError flush();
  /// Closes the descriptor; the error of the close, if any.
  HostError close();

 private:
  explicit HostFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kestra::platform
