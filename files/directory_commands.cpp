/*
 * Carries out the directory and file commands on files named in DOS form. Each command resolves
 * the name to a host path, checks existence and write protection, calls the platform layer and
 * turns host errors into interpreter messages. Listings use the console output routines, and
 * `ldir` adds the printer channel only while it runs. `rename` without a full pair of names opens
 * a selector and leaves a prefilled command line for the user to finish.
 */
#include "files/directory_commands.h"

#include <cstdio>
#include <string>

#include "exec/dispatcher.h"
#include "files/directory_search.h"
#include "files/dos_files.h"
#include "files/file_command.h"
#include "files/file_selector.h"
#include "files/host_errors.h"
#include "files/host_path.h"
#include "files/name_argument.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/machine_stack.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "platform/host_directory.h"
#include "platform/printer.h"
#include "text/cache_states.h"
#include "text/code.h"
#include "text/code_cursor.h"
#include "text/program_store.h"

namespace kestra::files {

namespace {

namespace tok = text::tok;

constexpr std::string_view kAllFiles = "*.*";
constexpr int kCellColumns = 16;

/// The name rule of `kill` and `set`: "x+" names the value file X.ZQD, a name without extension
/// a program file.
DosName killName(Machine& m) {
  DosName name = evaluateDosName(m);
  if (!name.pathOnly && !name.hasExtension && name.text.back() == '+') {
    name.text.pop_back();
    addExtension(name, "ZQD");
  } else {
    addExtension(name, "ZQ");
  }
  return name;
}

/// The search pattern of `dir`: every entry, a given pattern, or a name without extension.
std::string dirPattern(Machine& m) {
  if (text::atStatementEnd(m)) return std::string(kAllFiles);
  const DosName name = evaluateDosName(m);
  // A path alone lists everything in it; a name without an extension gets a trailing full stop, so
  // "abc" searches "abc.".
  if (name.pathOnly) return name.text + std::string(kAllFiles);
  return name.hasExtension ? name.text : name.text + ".";
}

void listEntries(Machine& m, const std::vector<platform::DirEntry>& entries) {
  const int width = m.console->columns();
  for (const platform::DirEntry& e : entries) {
    // A longer name fills whole cells; a row that is full (or wrapped exactly at its end) goes
    // on on a new line.
    const int cells = static_cast<int>(e.name.size()) / kCellColumns + 1;
    const int column = m.console->column();
    // A 20-character name takes 20/16 + 1 = 2 cells, or 32 columns. On an 80-column console at
    // column 64 it would end at 96, so a new line comes first.
    if (column + cells * kCellColumns > width || (column == 0 && !m.console->atLineStart())) exec::newLineIfNeeded(m);
    exec::putString(m, e.name);
    // Padding to whole cells puts each name at a multiple of 16. A 16-character name takes two
    // cells, so names never touch.
    for (auto n = static_cast<int>(e.name.size()); n < cells * kCellColumns; ++n) exec::putSpace(m);
  }
  exec::newLineIfNeeded(m);
}

/// `dir =`: changes the current directory to the string after the `=`.
void changeDirectory(Machine& m) {
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::String) raise(Msg::SyntaxError);
  const numbers::StringParts s = numbers::stringParts(v);
  std::string_view path(reinterpret_cast<const char*>(s.bytes), s.count);
  while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
  const HostPath dir = resolveDosDirectory(path);
  // The string is dropped only after path has been used, because path points into its bytes on the
  // stack.
  numbers::drop(m);
  // DOS ignored a drive or directory that could not be selected; so do we.
  if (!path.empty() && dir.error == platform::HostError::None) platform::changeDirectory(dir.path);
}

bool directoryListing(Machine& m, bool printer) {
  if (text::takeCode(m, tok::kEq)) {
    changeDirectory(m);
    return true;
  }
  const std::string pattern = dirPattern(m);
  // The printer channel is added for this listing only and is removed, with a flush, below.
  if (printer) m.outputMask |= exec::kChannelPrinter;
  const auto entries = searchDirectory(pattern);
  if (!entries) raise(Msg::DiskError);
  listEntries(m, *entries);
  exec::putString(m, "\rFree Disk area = ");
  const std::optional<std::string> dir = searchedDirectory(pattern);
  // The free space shows 0 when the searched directory or its free bytes cannot be found.
  const std::uint64_t free = dir ? platform::freeBytes(*dir).value_or(0) : 0;
  exec::putString(m, std::to_string(free));
  exec::putString(m, " bytes");
  exec::newLine(m);
  if (printer) {
    m.outputMask &= static_cast<std::uint8_t>(~exec::kChannelPrinter);
    platform::printerFlush();
  }
  return backToPrompt(m);
}

/// Reads the string literal of `set`: its bytes between the quotes.
std::string_view literalAt(Machine& m) {
  text::expectCode(m, tok::kQuote);
  const std::uint16_t start = m.run.pc;
  std::uint16_t end = start;
  while (*m.data(end) != tok::kQuote && *m.data(end) != text::kCR) ++end;
  // The literal must close before CR, and pc ends just past the closing quote.
  if (*m.data(end) != tok::kQuote) raise(Msg::SyntaxError);
  m.run.pc = static_cast<std::uint16_t>(end + 1);
  // The view points into program memory, so it is valid only while that text is unchanged.
  return {reinterpret_cast<const char*>(m.data(start)), static_cast<std::size_t>(end - start)};
}

/// The prefilled line of `rename` after the selector: the user types the new name.
bool offerRename(Machine& m, std::string_view directory) {
  text::undoAllCaches(m);
  if (fileSelector == nullptr) return backToPrompt(m);
  const Selection s = fileSelector(m, directory, SelectorMode::AllFiles);
  if (s.outcome == Selection::Outcome::NoFile) raise(Msg::NoFile);
  if (s.outcome == Selection::Outcome::Cancelled) return backToPrompt(m);
  std::string name = s.name;
  // A name without an extension keeps a full stop, so that the command adds no ".ZQ" to it.
  if (name.find('.', directory.size()) == std::string::npos) name.push_back('.');
  exec::putString(m, "rename \"" + name + "\" to \"");
  // The line is left unfinished, and NoPrompt keeps a prompt from being printed over it; false
  // ends the statement.
  m.run.exit = exec::ExitKind::NoPrompt;
  return false;
}

}  // namespace

bool execDir(Machine& m) { return directoryListing(m, false); }
bool execLdir(Machine& m) { return directoryListing(m, true); }

void execKill(Machine& m) {
  const DosName name = killName(m);
  const HostPath p = resolveDosName(name.text);
  platform::HostError error = p.error;
  if (error == platform::HostError::None) {
    if (!p.exists) {
      error = platform::HostError::NotFound;
    } else if (platform::writeProtected(p.path)) {
      raise(Msg::WriteProtected);
    } else {
      error = platform::removeFile(p.path);
    }
  }
  if (error == platform::HostError::None) return;
  if (error == platform::HostError::AccessDenied) raise(Msg::WriteProtected);
  if (exec::inProgramText(m, m.run.pc)) return;  // a program goes on past a failed kill
  raiseHostError(error, {Msg::NoFile, Msg::WriteProtected, Msg::DiskError});
}

void execSet(Machine& m) {
  const DosName name = killName(m);
  text::expectCode(m, tok::kComma);
  const HostPath p = resolveDosName(name.text);
  constexpr HostErrorMessages kSetFailed{Msg::NoFile, Msg::WriteProtected, Msg::NoFile};
  // Any resolve failure is reported as not found.
  if (p.error != platform::HostError::None || !p.exists) raiseHostError(platform::HostError::NotFound, kSetFailed);
  const std::string_view attribute = literalAt(m);
  bool readOnly = false;
  // Only "p" or "P" sets read-only. An empty literal or a single space clears it, and anything
  // else is a syntax error.
  if (attribute == "p" || attribute == "P") {
    readOnly = true;
  } else if (!attribute.empty() && attribute != " ") {
    raise(Msg::SyntaxError);
  }
  checkHost(platform::setReadOnly(p.path, readOnly), kSetFailed);
}

bool execRename(Machine& m) {
  // `rename` alone, or with only a path, opens the file selector in that directory.
  if (text::atCode(m, text::kCR)) return offerRename(m, {});
  DosName from = evaluateDosName(m);
  if (from.pathOnly) return offerRename(m, from.text);
  addExtension(from, "ZQ");
  text::expectCode(m, tok::kTo);
  DosName to = evaluateDosName(m);
  if (to.pathOnly) raise(Msg::SyntaxError);
  addExtension(to, "ZQ");
  const HostPath source = resolveDosName(from.text);
  const HostPath target = resolveDosName(to.text);
  constexpr HostErrorMessages kRenameFailed{Msg::NoFile, Msg::AlreadyExists, Msg::DiskError};
  if (source.error != platform::HostError::None || !source.exists) raiseHostError(platform::HostError::NotFound, kRenameFailed);
  if (target.error != platform::HostError::None) raiseHostError(target.error, kRenameFailed);
  // An existing target raises "Already exists" before any rename is tried.
  if (target.exists) raise(Msg::AlreadyExists);
  checkHost(platform::renameNoReplace(source.path, target.path), kRenameFailed);
  return true;
}

bool execFree(Machine& m) {
  char line[64];
  // Both lines fit the 64-byte buffer; %5u pads each count to five columns.
  std::snprintf(line, sizeof line, "\rVirgin stack area = %5u words", static_cast<unsigned>(virginStackWords(m)));
  exec::putString(m, line);
  exec::newLine(m);
  std::snprintf(line, sizeof line, "\rUsable text area  = %5u bytes", static_cast<unsigned>(text::freeTextBytes(m)));
  exec::putString(m, line);
  exec::newLine(m);
  return backToPrompt(m);
}

}  // namespace kestra::files
