#include "files/program_commands.h"

#include <cstdio>

#include "exec/dispatcher.h"
#include "exec/run_control.h"
#include "exec/run_reset.h"
#include "exec/simple_statements.h"
#include "exec/variables.h"
#include "files/append_renumber.h"
#include "files/dos_files.h"
#include "files/file_command.h"
#include "files/name_argument.h"
#include "files/open_files.h"
#include "files/program_image.h"
#include "files/program_loader.h"
#include "files/rewrite_prompt.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "text/cache_states.h"
#include "text/code.h"
#include "text/code_cursor.h"
#include "text/program_store.h"

namespace kestra::files {

namespace {

namespace tok = text::tok;

/// The only option of `save`: the literal "a" (either case) after a comma.
constexpr std::uint8_t kTextOption[] = {tok::kQuote, 'a', tok::kQuote};
constexpr std::uint32_t kAppendGap = 1000;

bool programEmpty(Machine& m) { return m.dataWord(m.layout.textStart) == 0; }

/// The save default name: day, hours, minutes and seconds of the clock, two digits each.
std::string clockName() {
  const platform::LocalDateTime t = platform::localDateTime();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d", t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

/// Reads `,"a"` after the name of `save`; true when it is there.
bool textOption(Machine& m) {
  if (!text::takeCode(m, tok::kComma)) return false;
  for (std::uint8_t b : kTextOption) {
    std::uint8_t c = text::peekCode(m);
    if (b == 'a' && c == 'A') c = 'a';
    if (c != b) raise(Msg::SyntaxError);
    ++m.run.pc;
  }
  return true;
}

/// Writes `image` over the file `name` (asking first when it exists). False when the user
/// answered N.
bool writeProgramFile(Machine& m, const std::string& name, std::span<const std::uint8_t> image) {
  if (dosFileExists(name) && !confirmRewrite(m)) return false;
  probeWriteProtection(name);
  replaceDosFile(name, image);
  return true;
}

bool saveProgram(Machine& m, bool textForm) {
  if (programEmpty(m)) raise(Msg::NoProgramToSave);
  DosName name = evaluateDosName(m);
  if (name.pathOnly) {
    name.text += clockName();
    name.pathOnly = false;
  }
  makeProgramName(name);
  if (!textForm) textForm = textOption(m);
  if (!text::atStatementEnd(m)) raise(Msg::SyntaxError);
  text::undoAllCaches(m);
  bool written = false;
  if (textForm) {
    const std::string image = textImage(m);
    written = writeProgramFile(m, name.text, {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()});
  } else {
    written = writeProgramFile(m, name.text, codedImage(m));
  }
  return written ? backToPrompt(m) : true;
}

/// The name argument of the loading commands: none counts as an empty name.
DosName loaderName(Machine& m) {
  if (text::atStatementEnd(m)) return takeDosName({});
  return evaluateDosName(m, ZeroName::MeansNone);
}

/// Every reset a newly loaded program gets.
void startNewProgram(Machine& m) {
  closeAllFiles(m);
  exec::setDefaultWordSettings(m);
  m.run.trace = exec::TraceMode::Off;
  exec::resetRunState(m);
  exec::resetVariables(m);
  m.store.slotsFilled = true;  // a coded file may hold filled slots
  text::clearSlots(m);
}

/// The program area left empty as `new` leaves it (the old text can be revived).
void emptyProgram(Machine& m) {
  m.setDataWord(m.layout.textStart, 0);
  m.store.textEnd = static_cast<std::uint16_t>(m.layout.textStart + 2);
  text::textChanged(m);
  exec::setDefaultWordSettings(m);
  m.run.trace = exec::TraceMode::Off;
  exec::resetRunState(m);
  exec::resetVariables(m);
}

/// Loads to the text start for `load` and `run`; raises for every outcome but success and cancel.
LoadOutcome loadReplacing(Machine& m, const DosName& name, std::string_view prefix) {
  text::undoAllCaches(m);
  const LoadOutcome outcome = loadProgramFile(m, name, prefix, m.layout.textStart);
  switch (outcome) {
    case LoadOutcome::Success:
    case LoadOutcome::BadProgram:
      startNewProgram(m);
      break;
    case LoadOutcome::NoFile:
      exec::setDefaultWordSettings(m);
      m.run.trace = exec::TraceMode::Off;
      exec::resetRunState(m);
      exec::resetVariables(m);
      break;
    case LoadOutcome::DiskError:
    case LoadOutcome::NoRoom:
      emptyProgram(m);
      break;
    case LoadOutcome::Cancelled:
    case LoadOutcome::Damaged:
      break;
  }
  if (outcome != LoadOutcome::Success && outcome != LoadOutcome::Cancelled) raise(loadFailureMessage(outcome));
  return outcome;
}

}  // namespace

bool execSave(Machine& m) { return saveProgram(m, false); }
bool execAsave(Machine& m) { return saveProgram(m, true); }

bool execLoad(Machine& m) {
  const DosName name = loaderName(m);
  loadReplacing(m, name, "load ");
  return backToPrompt(m);
}

bool execAppend(Machine& m) {
  const DosName name = loaderName(m);
  text::undoAllCaches(m);
  m.run.trace = exec::TraceMode::Off;
  exec::resetRunState(m);
  exec::resetVariables(m);
  const std::uint16_t marker = text::endMarker(m);
  const std::uint16_t last = marker == m.layout.textStart ? 0 : text::lineNumberAt(m, text::lineHolding(m, marker - 1));
  const LoadOutcome outcome = loadProgramFile(m, name, "append ", marker);
  const bool appended = outcome == LoadOutcome::Success && m.dataWord(marker) != 0;
  const bool renumbered = !appended || text::lineNumberAt(m, marker) > last ||
                          renumberAppended(m, marker, last + kAppendGap);
  if (outcome != LoadOutcome::Success || !renumbered) {
    m.setDataWord(marker, 0);
    m.store.textEnd = static_cast<std::uint16_t>(marker + 2);
    text::textChanged(m);
    if (outcome == LoadOutcome::Cancelled) return backToPrompt(m);
    raise(renumbered ? loadFailureMessage(outcome) : Msg::CannotDo);
  }
  if (appended) m.store.currentLine = text::lineNumberAt(m, marker);
  m.store.slotsFilled = true;
  text::clearSlots(m);
  return backToPrompt(m);
}

bool execRunFile(Machine& m) {
  const bool named = !text::atStatementEnd(m);
  if (!named && !programEmpty(m)) {
    const bool started = exec::execRun(m);
    closeDataFiles(m);
    return started;
  }
  if (m.run.nesting != 0) raise(Msg::CannotDo);
  const DosName name = named ? evaluateDosName(m, ZeroName::MeansNone) : takeDosName({});
  m.run.directExecution = false;
  if (loadReplacing(m, name, "run ") == LoadOutcome::Cancelled) return backToPrompt(m);
  closeDataFiles(m);
  return exec::startProgram(m);
}

}  // namespace kestra::files
