#include "files/program_loader.h"

#include <cstring>
#include <vector>

#include "files/dos_files.h"
#include "files/file_selector.h"
#include "files/program_image.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "text/program_store.h"

namespace kestra::files {

namespace {

/// The largest read of the loader, and the file size from which a program cannot fit.
constexpr std::size_t kReadLimit = 65520;
constexpr std::size_t kTooLarge = 65280;
constexpr std::uint8_t kCodedFileMark = 0;

/// The name to open: the given one, or the selector's choice (echoed as if typed); nothing when
/// the selector is left or finds nothing (`outcome` says which).
bool chooseFile(Machine& m, DosName& name, std::string_view prefix, LoadOutcome& outcome) {
  const bool given = !name.pathOnly;
  if (given) {
    makeProgramName(name);
    if (dosFileExists(name.text)) return true;
  }
  if (fileSelector == nullptr) {
    outcome = given ? LoadOutcome::NoFile : LoadOutcome::Cancelled;
    return false;
  }
  const Selection s = fileSelector(m, directoryPart(name.text), SelectorMode::Programs);
  if (s.outcome != Selection::Outcome::Chosen) {
    outcome = s.outcome == Selection::Outcome::NoFile ? LoadOutcome::NoFile : LoadOutcome::Cancelled;
    return false;
  }
  // The entry's own name, whatever blanks or length it has, not the name rules' reading of it.
  name = DosName{s.name, false, true};
  exec::putString(m, prefix);
  exec::putChar(m, '"');
  exec::putString(m, name.text);
  exec::putChar(m, '"');
  exec::newLine(m);
  return true;
}

/// Places `lines` (stored lines, links set for `start`) and the end marker at `start`.
void placeLines(Machine& m, std::uint16_t start, const std::uint8_t* lines, std::size_t size) {
  if (size != 0) std::memcpy(m.data(start), lines, size);
  const auto end = static_cast<std::uint16_t>(start + size);
  m.setDataWord(end, 0);
  m.store.textEnd = static_cast<std::uint16_t>(end + kEndMarkerBytes);
  text::textChanged(m);
}

/// Places a checked coded image at `start`, its link offsets turned into positions.
void placeCodedImage(Machine& m, std::uint16_t start, std::vector<std::uint8_t>& image) {
  for (std::size_t pos = 0;;) {
    const std::size_t link = image[pos] | (image[pos + 1] << 8);
    if (link == 0) break;
    const std::size_t at = start + link;
    image[pos] = static_cast<std::uint8_t>(at);
    image[pos + 1] = static_cast<std::uint8_t>(at >> 8);
    pos = link;
  }
  placeLines(m, start, image.data(), image.size() - kEndMarkerBytes);
}

}  // namespace

LoadOutcome loadProgramFile(Machine& m, DosName name, std::string_view prefix, std::uint16_t start) {
  LoadOutcome outcome = LoadOutcome::Success;
  if (!chooseFile(m, name, prefix, outcome)) return outcome;

  HostError error = HostError::None;
  HostFile file = openDosFile(name.text, HostFile::Access::Read, error);
  if (error != HostError::None) return error == HostError::NotFound ? LoadOutcome::NoFile : LoadOutcome::DiskError;
  std::vector<std::uint8_t> bytes(kReadLimit);
  const HostFile::Transfer t = file.read(bytes);
  file.close();
  if (t.error != HostError::None) return LoadOutcome::DiskError;
  if (t.bytes >= kTooLarge) return LoadOutcome::NoRoom;
  bytes.resize(t.bytes);

  return placeProgramFile(m, bytes, start);
}

LoadOutcome placeProgramFile(Machine& m, std::vector<std::uint8_t>& bytes, std::uint16_t start) {
  const std::size_t room = m.layout.textStart + m.layout.textCapacity - start;
  if (!bytes.empty() && bytes.back() == kCodedFileMark) {
    if (!validCodedImage(bytes)) return LoadOutcome::Damaged;
    if (bytes.size() > room) return LoadOutcome::NoRoom;
    placeCodedImage(m, start, bytes);
    return LoadOutcome::Success;
  }
  const CodedText coded = codeTextProgram(bytes, start, room, m.config.wordLimit);
  if (coded.outcome == CodedText::Outcome::NoRoom) return LoadOutcome::NoRoom;
  placeLines(m, start, coded.lines.data(), coded.lines.size());
  return coded.outcome == CodedText::Outcome::Complete ? LoadOutcome::Success : LoadOutcome::BadProgram;
}

Msg loadFailureMessage(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::NoFile:
      return Msg::NoFile;
    case LoadOutcome::DiskError:
      return Msg::DiskError;
    case LoadOutcome::NoRoom:
      return Msg::TextAreaFull;
    case LoadOutcome::Damaged:
    case LoadOutcome::BadProgram:
      return Msg::IllegalProgram;
    case LoadOutcome::Success:
    case LoadOutcome::Cancelled:
      break;
  }
  return Msg::SystemError;
}

}  // namespace kestra::files
