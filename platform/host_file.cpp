/*
 * Owns one POSIX descriptor per HostFile and closes it in close or the destructor. open and create
 * are the only ways to get an open descriptor. read and write loop until the whole span is moved,
 * retrying after signals. Every failure comes back as a HostError.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kestra::platform {

namespace {
constexpr mode_t kNormalMode = 0666;
}

// The source is left at -1, so its destructor closes nothing.
HostFile::HostFile(HostFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // The descriptor already held is closed before the other one is taken over, so it is not
    // leaked.
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

HostFile::~HostFile() { close(); }

HostFile HostFile::open(const std::string& path, Access access, HostError& error) {
  const int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    error = hostErrorFromErrno(errno);
    return HostFile();
  }
  struct stat st {};
  // Directories, devices and other non-regular files are refused as AccessDenied, and their
  // descriptor is closed first.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = HostError::AccessDenied;
    return HostFile();
  }
  error = HostError::None;
  return HostFile(fd);
}

HostFile HostFile::create(const std::string& path, HostError& error) {
  // O_EXCL makes an existing file fail with EEXIST, that is AlreadyExists; on failure fd is -1 and
  // the result is a closed HostFile.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNormalMode);
  error = fd < 0 ? hostErrorFromErrno(errno) : HostError::None;
  return HostFile(fd);
}

HostFile::Transfer HostFile::read(std::span<std::uint8_t> out) {
  Transfer t;
  while (t.bytes < out.size()) {
    const ssize_t n = ::read(fd_, out.data() + t.bytes, out.size() - t.bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      t.error = hostErrorFromErrno(errno);
      break;
    }
    // End of file ends the loop without an error, so a short count just means the file ended.
    if (n == 0) break;
    t.bytes += static_cast<std::size_t>(n);
  }
  return t;
}

HostFile::Transfer HostFile::write(std::span<const std::uint8_t> bytes) {
  Transfer t;
  while (t.bytes < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + t.bytes, bytes.size() - t.bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      t.error = hostErrorFromErrno(errno);
      break;
    }
    // A write that moves zero bytes would loop forever, so it is reported as DiskFull.
    if (n == 0) {
      t.error = HostError::DiskFull;
      break;
    }
    t.bytes += static_cast<std::size_t>(n);
  }
  return t;
}

HostError HostFile::seek(std::uint64_t position) {
  if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return hostErrorFromErrno(errno);
  return HostError::None;
}

std::uint64_t HostFile::size() const {
  struct stat st {};
  // A failed fstat reads as 0, the same as an empty file.
  if (fstat(fd_, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

HostError HostFile::flush() {
  // EINVAL and EROFS mean the descriptor cannot be synced, so they count as success.
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return hostErrorFromErrno(errno);
  return HostError::None;
}

HostError HostFile::close() {
  if (fd_ < 0) return HostError::None;
  const int fd = std::exchange(fd_, -1);
  // fd_ is cleared before ::close, so a second close does nothing; EINTR counts as closed.
  if (::close(fd) != 0 && errno != EINTR) return hostErrorFromErrno(errno);
  return HostError::None;
}

}  // namespace kestra::platform
