/*
 * Wraps the host's POSIX directory and file-status calls in the directory services the DOS-name
 * layer uses, turning each failure into a HostError through hostErrorFromErrno. Read-only means no
 * write bit in the mode, both when an entry is reported and when the bit is set or cleared.
 * Listing, status, rename and free-space queries each stand alone and share no state.
 */
#include "platform/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kestra::platform {

namespace {

// A file counts as read-only only when all three write bits are clear.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

DirEntry entryFrom(std::string name, const struct stat& st) {
  DirEntry e;
  e.name = std::move(name);
  e.directory = S_ISDIR(st.st_mode);
  e.readOnly = (st.st_mode & kWriteBits) == 0;
  e.size = static_cast<std::uint64_t>(st.st_size);
  return e;
}

// The directory part of a path: "a/b.bas" gives "a", "/b.bas" gives "/", and "b.bas" gives ".".
std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The umask can only be read by setting it, so it is set to 0 and the old mask is put straight
// back.
mode_t currentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

std::optional<std::vector<DirEntry>> listDirectory(const std::string& path, HostError& error) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    error = hostErrorFromErrno(errno);
    return std::nullopt;
  }
  std::vector<DirEntry> entries;
  const int dirFd = dirfd(dir);
  while (const dirent* d = readdir(dir)) {
    struct stat st {};
    // A dangling symbolic link fails the first stat, so the link itself is stat'ed instead; an
    // entry neither call can stat is left out.
    if (fstatat(dirFd, d->d_name, &st, 0) != 0 && fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.push_back(entryFrom(d->d_name, st));
  }
  closedir(dir);
  // readdir returns entries in no set order, so they are sorted here by plain string comparison.
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  error = HostError::None;
  return entries;
}

std::optional<DirEntry> fileStatus(const std::string& path, HostError& error) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    error = hostErrorFromErrno(errno);
    return std::nullopt;
  }
  error = HostError::None;
  const auto slash = path.rfind('/');
  return entryFrom(slash == std::string::npos ? path : path.substr(slash + 1), st);
}

bool writeProtected(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    // The mode check comes first so that a file with no write bits stays protected even when
    // access would allow the write.
    return (st.st_mode & kWriteBits) == 0 || access(path.c_str(), W_OK) != 0;
  }
  // Any stat failure lands here, and the answer then comes from whether the parent directory is
  // writable.
  return access(directoryOf(path).c_str(), W_OK) != 0;
}

HostError removeFile(const std::string& path) {
  struct stat st {};
  // A directory is refused up front, so the answer is AccessDenied whatever errno unlink would
  // have set.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return HostError::AccessDenied;
  if (unlink(path.c_str()) != 0) return hostErrorFromErrno(errno);
  return HostError::None;
}

HostError renameNoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
  // The flag makes an existing target fail with EEXIST, which maps to AlreadyExists.
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /* RENAME_NOREPLACE */) == 0) {
    return HostError::None;
  }
  // ENOSYS or EINVAL means the kernel or file system lacks the call or the flag, so the
  // link-and-unlink path is tried instead.
  if (errno != ENOSYS && errno != EINVAL) return hostErrorFromErrno(errno);
#endif
  // Without renameat2 on this file system: a hard link refuses an existing target too.
  if (link(from.c_str(), to.c_str()) != 0) return hostErrorFromErrno(errno);
  // After the link both names exist, so the new name is removed again if the old one cannot be.
  if (unlink(from.c_str()) != 0) {
    const int saved = errno;
    unlink(to.c_str());
    return hostErrorFromErrno(saved);
  }
  return HostError::None;
}

HostError setReadOnly(const std::string& path, bool readOnly) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return hostErrorFromErrno(errno);
  // The permission, setuid, setgid and sticky bits are kept and the file-type bits are dropped
  // before chmod.
  mode_t mode = st.st_mode & 07777;
  if (readOnly) {
    mode &= ~kWriteBits;
  } else {
    // With umask 022 only 0200 survives the mask, so a file at 0444 becomes 0644.
    mode |= kWriteBits & ~currentUmask();
    mode |= S_IWUSR;
  }
  if (chmod(path.c_str(), mode) != 0) return hostErrorFromErrno(errno);
  return HostError::None;
}

std::string canonicalPath(const std::string& path) {
  char buf[PATH_MAX];
  // realpath fails for a path that does not exist, and the path then comes back unchanged.
  if (realpath(path.c_str(), buf) == nullptr) return path;
  return buf;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return "/";
  return buf;
}

HostError changeDirectory(const std::string& path) {
  if (chdir(path.c_str()) != 0) return hostErrorFromErrno(errno);
  return HostError::None;
}

std::optional<std::uint64_t> freeBytes(const std::string& path) {
  struct statvfs vfs {};
  if (statvfs(path.c_str(), &vfs) != 0) return std::nullopt;
  // f_bavail counts the blocks open to unprivileged users: 1000 blocks of 4096 bytes give 4096000.
  return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
}

}  // namespace kestra::platform
