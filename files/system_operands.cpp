// The operands that report the system: `dir` (the current directory), `date$`, `time$`,
// `getenv(` and `exist(`; and `doscmd`, which runs a command line in the system shell.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/directory_commands.h"
#include "files/directory_search.h"
#include "files/drive_table.h"
#include "files/name_argument.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/host_files.h"
#include "platform/shell_command.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::files {

namespace {

constexpr std::size_t kLongestCommand = 255;
/// Paragraphs that must be free above the used heap (the top of the arrays) for a command (64 KB).
constexpr std::uint32_t kCommandParagraphs = 4096;
constexpr int kSecondsPerMinute = 60, kMinutesPerHour = 60, kHoursPerDay = 24, kDaysPerWeek = 7;

/// Pushes `bytes` as a string; "Overflow" beyond the longest string.
void pushString(Machine& m, std::string_view bytes) {
  if (bytes.size() > 2u * m.config.wordLimit) raise(Msg::Overflow);
  const std::uint16_t slot = numbers::pushSlot(m);
  const numbers::ValueRef v(m.data(slot));
  v.setHeader(numbers::stringHeader(bytes.size()));
  if (!bytes.empty()) std::memcpy(v.payload(), bytes.data(), bytes.size());
}

/// The string argument of a function up to `)`; "Illegal parameter" for another value. The
/// value stays pushed.
std::string stringArgument(Machine& m) {
  numbers::evaluateToParen(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::String) raise(Msg::IllegalParameter);
  const numbers::StringParts s = numbers::stringParts(v);
  return {reinterpret_cast<const char*>(s.bytes), s.count};
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// True when the entry starts with `name` (which ends in `=`), ignoring ASCII case.
bool entryNamed(std::string_view entry, std::string_view name) {
  if (entry.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (upperAscii(entry[i]) != name[i]) return false;
  }
  return true;
}

/// The whole environment: whole entries, each with its NUL, as far as the longest string holds.
std::string wholeEnvironment(const Machine& m) {
  std::string all;
  for (const std::string& e : platform::environmentEntries()) {
    if (all.size() + e.size() + 1 > 2u * m.config.wordLimit) break;
    all += e;
    all += '\0';
  }
  return all;
}

}  // namespace

void execDirOperand(Machine& m) { pushString(m, currentDosDirectory()); }

void execDateOperand(Machine& m) {
  const platform::LocalDateTime t = platform::localDateTime();
  char buf[32];
  std::snprintf(buf, sizeof buf, " %4d/%2d/%2d/ %2d:%02d:%02d", t.year % 10000, t.month, t.day, t.hour, t.minute,
                t.second);
  pushString(m, buf);
}

void execTimeOperand(Machine& m) {
  const platform::LocalDateTime now = platform::localDateTime();
  const std::uint8_t* reference = m.data(m.layout.elapsedTime);
  int seconds = now.second - reference[3];
  int minutes = now.minute - reference[2];
  int hours = now.hour - reference[1];
  int days = now.weekday - reference[0];
  if (seconds < 0) seconds += kSecondsPerMinute, --minutes;
  if (minutes < 0) minutes += kMinutesPerHour, --hours;
  if (hours < 0) hours += kHoursPerDay, --days;
  if (days < 0) days += kDaysPerWeek;
  char buf[32];
  std::snprintf(buf, sizeof buf, " %2d:%02d:%02d", days * kHoursPerDay + hours, minutes, seconds);
  pushString(m, buf);
}

void execGetenv(Machine& m) {
  std::string name = stringArgument(m);
  numbers::drop(m);
  if (name.empty()) return pushString(m, wholeEnvironment(m));
  for (char& c : name) c = upperAscii(c);
  const std::size_t eq = name.find('=');
  if (eq != std::string::npos && eq + 1 != name.size()) raise(Msg::IllegalParameter);
  if (eq == std::string::npos) name += '=';
  for (const std::string& e : platform::environmentEntries()) {
    if (entryNamed(e, name)) return pushString(m, std::string_view(e).substr(name.size()));
  }
  numbers::pushWord(m, 0);
}

void execExist(Machine& m) {
  const DosName name = evaluateDosName(m);
  if (name.pathOnly) raise(Msg::SyntaxError);
  text::expectCode(m, text::tok::kCloseParen);
  const std::string pattern = name.hasExtension ? name.text : name.text + ".";
  const auto found = searchDirectory(pattern);
  numbers::pushWord(m, found && !found->empty() ? 1 : 0);
}

void execDoscmd(Machine& m) {
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::String) raise(Msg::SyntaxError);
  const numbers::StringParts s = numbers::stringParts(v);
  if (s.count > kLongestCommand) raise(Msg::IllegalParameter);
  if (m.plan.heapEndSeg < m.vars.arrayTop + kCommandParagraphs) raise(Msg::LackOfWorkArea);
  const std::string command(reinterpret_cast<const char*>(s.bytes), s.count);
  numbers::drop(m);
  // In line mode standard input belongs to the script: the child reads the null device.
  const bool keyboard = m.console->interactive();
  m.console->suspend();
  platform::runShellCommand(command, keyboard);
  m.console->resume();
}

}  // namespace kestra::files
