/*
 * Each function first turns the DOS name into a host path with resolveDosName and stops with the
 * resolver's error when that fails, then hands the path to the platform file, atomic-file or
 * write-protection call. Opening needs the name to exist and creating needs it missing, so the
 * exists flag chooses NotFound or AlreadyExists. replaceDosFile chains beginReplacing, write and
 * commit, raising on the first failure.
 */
#include "files/dos_files.h"

#include "files/host_errors.h"
#include "files/host_path.h"
#include "machine/messages.h"
#include "platform/host_directory.h"

namespace kestra::files {

HostFile openDosFile(std::string_view dosName, HostFile::Access access, HostError& error) {
  const HostPath p = resolveDosName(dosName);
  if (p.error != HostError::None || !p.exists) {
    // A resolver error wins; a name that resolves but names nothing gives NotFound.
    error = p.error != HostError::None ? p.error : HostError::NotFound;
    return HostFile();
  }
  return HostFile::open(p.path, access, error);
}

HostFile createDosFile(std::string_view dosName, HostError& error) {
  const HostPath p = resolveDosName(dosName);
  if (p.error != HostError::None || p.exists) {
    error = p.error != HostError::None ? p.error : HostError::AlreadyExists;
    return HostFile();
  }
  // For a missing last part the resolver has already upper-cased that part in p.path.
  return HostFile::create(p.path, error);
}

void probeWriteProtection(std::string_view dosName) {
  const HostPath p = resolveDosName(dosName);
  if (p.error != HostError::None) return;
  if (platform::writeProtected(p.path)) raise(Msg::WriteProtected);
}

platform::AtomicFile beginReplacing(std::string_view dosName, HostError& error) {
  const HostPath p = resolveDosName(dosName);
  if (p.error != HostError::None) {
    error = p.error;
    return platform::AtomicFile();
  }
  return platform::AtomicFile::begin(p.path, error);
}

void replaceDosFile(std::string_view dosName, std::span<const std::uint8_t> bytes) {
  HostError error = HostError::None;
  platform::AtomicFile file = beginReplacing(dosName, error);
  // Every failure to start, a missing directory included, is reported as "Write protected".
  checkHost(error, {Msg::WriteProtected, Msg::WriteProtected, Msg::WriteProtected});
  constexpr HostErrorMessages kWriteFailed{Msg::DiskError, Msg::DiskError, Msg::DiskError};
  // A failed write raises before commit, so commit is never reached.
  checkHost(file.write(bytes), kWriteFailed);
  checkHost(file.commit(), kWriteFailed);
}

HostError seekToAppend(HostFile& f) {
  std::uint64_t end = f.size();
  // An empty file is appended at 0; if the seek or read back fails, end stays and appending starts
  // after the last byte. Size 10 ending in 26 seeks to 9.
  if (end > 0) {
    std::uint8_t last = 0;
    if (f.seek(end - 1) == HostError::None && f.read(std::span(&last, 1)).bytes == 1 && last == kEndOfFileMark) --end;
  }
  return f.seek(end);
}

bool dosFileExists(std::string_view dosName) { return resolveDosName(dosName).exists; }

}  // namespace kestra::files
