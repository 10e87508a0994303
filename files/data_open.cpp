// `open` and `close` of numbered data files.
#include <array>

#include "files/data_file_io.h"
#include "files/data_files.h"
#include "files/dos_files.h"
#include "files/host_errors.h"
#include "files/name_argument.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::files {

namespace {

namespace tok = text::tok;
namespace tokc = text::tokc;

// The two bytes that every value-file header starts with.
constexpr std::array<std::uint8_t, 2> kValueFileMark = {'Q', 'S'};

enum class OpenMode : std::uint8_t { Input, Output, Append };

OpenMode openMode(Machine& m) {
  text::expectCode(m, tok::kFor);
  if (text::takeCode(m, tok::kInput)) return OpenMode::Input;
  if (text::takeTableC(m, tokc::kOutput)) return OpenMode::Output;
  if (text::takeTableC(m, tokc::kAppend)) return OpenMode::Append;
  raise(Msg::SyntaxError);
}

/// Reads the 16-byte header of a value file and returns its fraction length; "File type
/// mismatch" without the mark.
std::uint16_t readValueHeader(DataFile& f) {
  std::array<std::uint8_t, kDataHeaderBytes> header{};
  // A header shorter than 16 bytes is also a type mismatch. The fraction length is the
  // little-endian word at offset 8.
  if (readData(f, header) < header.size() || header[0] != kValueFileMark[0] || header[1] != kValueFileMark[1]) {
    raise(Msg::FileTypeMismatch);
  }
  return static_cast<std::uint16_t>(header[kFractionOffset] | (header[kFractionOffset + 1] << 8));
}

void openInput(DataFile& f, const std::string& name) {
  HostError error = HostError::None;
  f.host = openDosFile(name, HostFile::Access::Read, error);
  checkHost(error, {Msg::NoFile, Msg::CannotOpen, Msg::CannotOpen});
  f.mode = DataFile::Mode::Input;
  f.bytesRead = 0;
  // For a value file the header is consumed first, so the look-ahead becomes the first record's
  // header word.
  if (f.valueFile) f.fractionLength = readValueHeader(f);
  readLookAhead(f);
}

void createOutput(Machine& m, std::size_t n, const std::string& name) {
  DataFile& f = m.files.numbered[n];
  HostError error = HostError::None;
  f.host = createDosFile(name, error);
  checkHost(error, {Msg::CannotOpen, Msg::WriteProtected, Msg::CannotOpen});
  f.mode = DataFile::Mode::Output;
  if (!f.valueFile) return;
  // A new value file records the current point setting as its fraction length, in a 16-byte header
  // that is zero apart from the mark and that word.
  f.fractionLength = m.settings.point;
  std::array<std::uint8_t, kDataHeaderBytes> header{};
  header[0] = kValueFileMark[0];
  header[1] = kValueFileMark[1];
  header[kFractionOffset] = static_cast<std::uint8_t>(f.fractionLength);
  header[kFractionOffset + 1] = static_cast<std::uint8_t>(f.fractionLength >> 8);
  writeData(m, n, header);
}

void openAppend(Machine& m, std::size_t n, const std::string& name) {
  probeWriteProtection(name);
  DataFile& f = m.files.numbered[n];
  HostError error = HostError::None;
  f.host = openDosFile(name, HostFile::Access::ReadWrite, error);
  // A missing file is created as it would be for output, so append does not need the file to
  // exist.
  if (error == HostError::NotFound) return createOutput(m, n, name);
  checkHost(error, {Msg::NoFile, Msg::WriteProtected, Msg::CannotOpen});
  f.mode = DataFile::Mode::Output;
  if (f.valueFile) {
    // The header is read to learn the stored fraction length. A mismatch only prints a warning,
    // and later values are written unconverted.
    f.fractionLength = readValueHeader(f);
    if (f.fractionLength != m.settings.point) {
      exec::putString(m, "Warning:Different POINT!!");
      exec::newLine(m);
    }
  }
  // A value file is appended at its very end; a text file is positioned by seekToAppend.
  checkHost(f.valueFile ? f.host.seek(f.host.size()) : seekToAppend(f.host), {Msg::DiskError, Msg::DiskError, Msg::DiskError});
}

}  // namespace

void execOpen(Machine& m) {
  DosName name = evaluateDosName(m);
  if (text::takeTableC(m, tokc::kAs)) return openArrayFile(m, name);
  // Names without an extension, or with ZQD, are value files; any other extension makes a text
  // file.
  const bool valueFile = !name.hasExtension || equalIgnoringCase(extensionOf(name.text), "ZQD");
  addExtension(name, "ZQD");
  const OpenMode mode = openMode(m);
  if (!text::takeTableC(m, tokc::kAs)) raise(Msg::SyntaxError);
  const std::size_t n = fileNumberLiteral(m);
  DataFile& f = m.files.numbered[n];
  // A number that is still open raises "Already opened" before its name or type is changed.
  if (f.mode != DataFile::Mode::Closed) raise(Msg::AlreadyOpened);
  f.valueFile = valueFile;
  f.name = name.text;
  try {
    switch (mode) {
      case OpenMode::Input:
        openInput(f, name.text);
        break;
      case OpenMode::Output:
        // Output refuses an existing file instead of overwriting it.
        if (dosFileExists(name.text)) raise(Msg::AlreadyExists);
        createOutput(m, n, name.text);
        break;
      case OpenMode::Append:
        openAppend(m, n, name.text);
        break;
    }
  } catch (const BasicError&) {
    m.files.closeNumbered(n);  // a failing open leaves nothing open
    throw;
  }
}

void execClose(Machine& m) {
  // A bare `close` closes all data files. Otherwise each listed item is an array-file token or a
  // `#` number.
  if (text::atStatementEnd(m)) {
    m.files.closeDataFiles();
    return;
  }
  do {
    if (!closeArrayFileAt(m)) m.files.closeNumbered(fileNumberLiteral(m));
  } while (text::takeCode(m, tok::kComma));
}

}  // namespace kestra::files
