#include "files/freeze_melt.h"

#include "ems/expanded_memory.h"
#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "exec/run_control.h"
#include "exec/run_reset.h"
#include "exec/simple_statements.h"
#include "files/dos_files.h"
#include "files/host_errors.h"
#include "files/name_argument.h"
#include "files/redirection.h"
#include "files/work_space_image.h"
#include "machine/channels.h"
#include "machine/file_state.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/clock.h"
#include "text/code_cursor.h"

namespace kestra::files {
namespace {

constexpr const char* kDefaultName = "ZQ.ICE";
constexpr const char* kExtension = "ICE";

/// The image name: the default, a path with the default name, or a name with ICE added when it
/// has no extension (a given extension is kept).
std::string imageName(Machine& m) {
  if (text::atStatementEnd(m)) return kDefaultName;
  DosName name = evaluateDosName(m);
  if (!text::atStatementEnd(m)) raise(Msg::SyntaxError);
  if (name.pathOnly) return name.text + kDefaultName;
  addExtension(name, kExtension);
  return name.text;
}

FreezeMoment now() {
  const platform::LocalDateTime t = platform::localDateTime();
  return {platform::dayOfWeek(t.year, t.month, t.day), static_cast<std::uint8_t>(t.hour),
          static_cast<std::uint8_t>(t.minute), static_cast<std::uint8_t>(t.second)};
}

/// Moves the `time$` reference over the time spent frozen.
void skipFrozenTime(Machine& m, const FreezeMoment& frozen) {
  std::uint8_t* at = m.data(m.layout.elapsedTime);
  FreezeMoment reference;
  std::copy(at, at + reference.size(), reference.begin());
  const FreezeMoment moved = referenceAfterMelt(reference, frozen, now());
  std::copy(moved.begin(), moved.end(), at);
}

/// A file of the melted work space that cannot be opened: its name is written, "No file" raised.
[[noreturn]] void missingFile(Machine& m, const std::string& name) {
  exec::newLineIfNeeded(m);
  exec::putString(m, name);
  exec::newLine(m);
  raise(Msg::NoFile);
}

HostFile reopen(Machine& m, const std::string& name, HostFile::Access access) {
  HostError error = HostError::None;
  HostFile file = openDosFile(name, access, error);
  if (error != HostError::None) missingFile(m, name);
  return file;
}

void seekTo(HostFile& file, std::uint64_t position) {
  checkHost(file.seek(position), {Msg::DiskError, Msg::DiskError, Msg::DiskError});
}

/// An output file goes on at its end, an input file at the bytes it had read.
void reopenNumbered(Machine& m, DataFile& f) {
  if (f.mode == DataFile::Mode::Output) {
    f.host = reopen(m, f.name, HostFile::Access::ReadWrite);
    seekTo(f.host, f.host.size());
  } else {
    f.host = reopen(m, f.name, HostFile::Access::Read);
    seekTo(f.host, f.bytesRead);
  }
}

/// An array file is opened for reading and writing, or for reading only when writing is refused.
void reopenArray(Machine& m, ArrayFile& a) {
  HostError error = HostError::None;
  a.host = openDosFile(a.name, HostFile::Access::ReadWrite, error);
  a.readOnly = error == HostError::AccessDenied;
  if (a.readOnly) {
    a.host = reopen(m, a.name, HostFile::Access::Read);
  } else if (error != HostError::None) {
    missingFile(m, a.name);
  }
}

/// An output redirect file goes on at its end, over a final mark 26, as when it was chosen.
void reopenRedirect(Machine& m, DataFile& f) {
  f.host = reopen(m, f.name, HostFile::Access::ReadWrite);
  checkHost(seekToAppend(f.host), {Msg::DiskError, Msg::DiskError, Msg::DiskError});
}

/// Reopens the files of a melted work space, each at its kept position: the `print` and `lprint`
/// redirect files, the `input` redirect file, the array files, then the numbered output files and
/// the numbered input files, each from #10 down to #1. Entry #0 and every file left when one
/// cannot be opened end up closed, a redirect file with its channel taken out of the masks.
void reopenFiles(Machine& m, const Melted& melted) {
  FileState& files = m.files;
  struct CloseTheRest {
    Machine& m;
    ~CloseTheRest() {
      FileState& files = m.files;
      for (std::size_t n = 0; n < FileState::kNumberedFiles; ++n) {
        if (!files.numbered[n].host.isOpen()) files.closeNumbered(n);
      }
      const auto forget = [](DataFile& f) {
        if (f.host.isOpen()) return false;
        FileState::close(f);
        f.name.clear();
        return true;
      };
      const auto dropChannel = [&](std::uint8_t channel, std::uint8_t& mask) {
        mask &= static_cast<std::uint8_t>(~channel);
        m.outputMask &= static_cast<std::uint8_t>(~channel);
      };
      if (forget(files.printRedirect)) dropChannel(exec::kChannelPrintFile, m.printMask);
      if (forget(files.lprintRedirect)) dropChannel(exec::kChannelLprintFile, m.lprintMask);
      forget(files.inputRedirect);
    }
  } closeTheRest{m};
  if (m.printMask & exec::kChannelPrintFile) reopenRedirect(m, files.printRedirect);
  if (m.lprintMask & exec::kChannelLprintFile) reopenRedirect(m, files.lprintRedirect);
  if (files.inputRedirect.mode == DataFile::Mode::Input) {
    files.inputRedirect.host = reopen(m, files.inputRedirect.name, HostFile::Access::Read);
    seekTo(files.inputRedirect.host, files.inputRedirect.bytesRead);
  }
  for (std::size_t k = 0; k < FileState::kArrayFiles; ++k) {
    if (melted.arrayFilesOpen[k]) reopenArray(m, files.arrays[k]);
  }
  for (const DataFile::Mode mode : {DataFile::Mode::Output, DataFile::Mode::Input}) {
    for (std::size_t n = FileState::kNumberedFiles - 1; n >= 1; --n) {
      if (files.numbered[n].mode == mode) reopenNumbered(m, files.numbered[n]);
    }
  }
}

/// Back at the command loop with its prompt, with the state as it now stands.
[[noreturn]] void toPrompt(Machine& m) {
  m.run.exit = exec::ExitKind::Prompt;
  throw exec::ExecutionStopped{true};
}

}  // namespace

FreezeMoment referenceAfterMelt(const FreezeMoment& reference, const FreezeMoment& frozen, const FreezeMoment& now) {
  constexpr std::uint32_t kSecondsPerWeek = 7 * 24 * 3600;
  const auto seconds = [](const FreezeMoment& t) { return ((t[0] * 24u + t[1]) * 60u + t[2]) * 60u + t[3]; };
  const std::uint32_t away = (seconds(now) + kSecondsPerWeek - seconds(frozen)) % kSecondsPerWeek;
  const std::uint32_t moved = (seconds(reference) + away) % kSecondsPerWeek;
  return {static_cast<std::uint8_t>(moved / 86400), static_cast<std::uint8_t>(moved / 3600 % 24),
          static_cast<std::uint8_t>(moved / 60 % 60), static_cast<std::uint8_t>(moved % 60)};
}

bool execFreeze(Machine& m) {
  if (m.ems.prepared()) {
    exec::newLineIfNeeded(m);
    exec::putString(m, "cannot freeze including ema-arrays");
    exec::newLine(m);
    exec::endAtPrompt(m);
  }
  if (m.dataWord(m.layout.textStart) == 0) raise(Msg::NoProgramToSave);
  const std::string name = imageName(m);
  if (m.run.nesting != 0 || exec::inProgramText(m, m.run.pc)) {
    // The run ends here, in the image as in the running interpreter.
    exec::discardContinuation(m);
    exec::resetRunStateKeepHandler(m);
  }
  replaceDosFile(name, freezeImage(m, now()));
  toPrompt(m);
}

bool execMelt(Machine& m) {
  for (const DataFile& f : m.files.numbered) {
    if (f.mode != DataFile::Mode::Closed) raise(Msg::OpenedFileExists);
  }
  m.files.closeDataFiles();
  closeRedirections(m);
  const std::string name = imageName(m);
  HostError error = HostError::None;
  HostFile file = openDosFile(name, HostFile::Access::Read, error);
  checkHost(error, {Msg::NoFile, Msg::DiskError, Msg::DiskError});
  std::vector<std::uint8_t> image(maxImageBytes(m) + 1);
  const HostFile::Transfer read = file.read(image);
  checkHost(read.error, {Msg::DiskError, Msg::DiskError, Msg::DiskError});
  image.resize(read.bytes);
  const std::optional<Melted> melted = meltImage(m, image);
  if (!melted) raise(Msg::CannotMelt);
  ems::release(m);
  skipFrozenTime(m, melted->moment);
  reopenFiles(m, *melted);
  toPrompt(m);
}

}  // namespace kestra::files
