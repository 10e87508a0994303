/*
 * Replaces a file by writing a temporary file beside it and renaming that over the target, so the
 * target changes only after a complete write. begin creates and opens the temporary; write records
 * failures; commit flushes, closes, sets the mode and renames. abandon closes and deletes the
 * temporary on each failure path and in the destructor. A non-empty temporary_ marks ownership of
 * a temporary file; moves clear it in the source so that only one object deletes it.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace kestra::platform {

namespace {

constexpr mode_t kNormalMode = 0666;
constexpr const char* kTemporaryPattern = ".kestra-XXXXXX";

// Keeps the trailing slash; a bare name gives an empty prefix, so the temporary sits in the
// target's directory.
std::string directoryPrefix(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

/// Mode the finished file gets: the target's own, or what a plain create would give.
mode_t finalMode(const std::string& target) {
  struct stat st {};
  // An existing target's permission bits, including setuid, setgid and sticky, carry over.
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // umask can only be read by setting it, so it is restored at once; with 022 this gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return kNormalMode & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)),
      failed_(other.failed_) {
  other.temporary_.clear();
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    // This object's own temporary is deleted before it takes over the other one.
    abandon();
    file_ = std::move(other.file_);
    temporary_ = std::move(other.temporary_);
    target_ = std::move(other.target_);
    failed_ = other.failed_;
    other.temporary_.clear();
  }
  return *this;
}

AtomicFile::~AtomicFile() { abandon(); }

AtomicFile AtomicFile::begin(const std::string& target, HostError& error) {
  AtomicFile a;
  std::string name = directoryPrefix(target) + kTemporaryPattern;
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  // mkostemp fills in the X characters of buf; the descriptor is closed and the file reopened by
  // name through HostFile.
  const int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    error = hostErrorFromErrno(errno);
    return a;
  }
  ::close(fd);
  a.temporary_ = buf.data();
  a.target_ = target;
  a.file_ = HostFile::open(a.temporary_, HostFile::Access::ReadWrite, error);
  if (error != HostError::None) a.abandon();
  return a;
}

HostError AtomicFile::write(std::span<const std::uint8_t> bytes) {
  const HostFile::Transfer t = file_.write(bytes);
  if (t.error != HostError::None) failed_ = true;
  return t.error;
}

HostError AtomicFile::commit() {
  // A failed write or a file that never opened drops the temporary and leaves the target
  // untouched.
  if (failed_ || !file_.isOpen()) {
    abandon();
    return HostError::Other;
  }
  HostError error = file_.flush();
  if (error == HostError::None) error = file_.close();
  if (error == HostError::None && chmod(temporary_.c_str(), finalMode(target_)) != 0) error = hostErrorFromErrno(errno);
  if (error == HostError::None && rename(temporary_.c_str(), target_.c_str()) != 0) error = hostErrorFromErrno(errno);
  if (error != HostError::None) {
    abandon();
    return error;
  }
  // The temporary now has the target's name, so clearing it keeps the destructor's abandon from
  // unlinking it.
  temporary_.clear();
  return HostError::None;
}

void AtomicFile::abandon() {
  file_.close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace kestra::platform
