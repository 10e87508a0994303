// Opening, creating and atomically replacing files named by DOS names (files/host_path.h says
// how a DOS name becomes a host path). Every file command of the interpreter goes through here.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/host_error.h"
#include "platform/host_file.h"

namespace kestra::files {

using platform::HostError;
using platform::HostFile;

/// Text files end their lines with CR LF (a lone CR is taken too) and may end with the mark 26.
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kEndOfFileMark = 26;

/// Opens the existing file `dosName`.
HostFile openDosFile(std::string_view dosName, HostFile::Access access, HostError& error);

/// Creates the file `dosName`, which must not exist (AlreadyExists otherwise); a new name is
/// upper-cased.
HostFile createDosFile(std::string_view dosName, HostError& error);

/// The write-protection probe: raises "Write protected" when the file `dosName` exists and may
/// not be written, or does not exist and its directory may not be written to. A name that does
/// not resolve passes (the open that follows reports it).
void probeWriteProtection(std::string_view dosName);

/// Starts writing a file that will replace `dosName` (or be created under the upper-cased name)
/// only when committed; until then any old file stays as it was.
platform::AtomicFile beginReplacing(std::string_view dosName, HostError& error);
/// Writes `bytes` as the whole new content of `dosName` in one step (see beginReplacing): raises
/// "Write protected" when the writing cannot start, "Disk error" when it fails; an old file then
/// stays as it was.
void replaceDosFile(std::string_view dosName, std::span<const std::uint8_t> bytes);

/// Moves an open file to its end for appending text, back over a final end-of-file mark 26 so
/// that the mark is overwritten.
HostError seekToAppend(HostFile& f);

/// True when a file (or directory) named `dosName` exists.
bool dosFileExists(std::string_view dosName);

}  // namespace kestra::files
