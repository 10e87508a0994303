#include "help/help_request.h"

#include <cctype>

#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "platform/child_process.h"
#include "platform/host_files.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code_cursor.h"

namespace kestra::help {
namespace {

constexpr std::uint32_t kRequestRoomParagraphs = kRequestRoomBytes / 16;
/// The editor's help key looks at most this many cells to the left, and words are this long.
constexpr std::size_t kWordCells = 16;

/// First paragraph past the used part of the variable heap: the array top while arrays exist,
/// else the next free paragraph of the variable area.
std::uint32_t usedHeapEnd(const Machine& m) {
  return m.vars.arrayTop > m.vars.areaLimit ? m.vars.arrayTop : m.vars.areaNext;
}

/// The viewer to start: KESTRA_HELP when set (empty: none), else kestra-help beside us.
std::optional<std::string> viewerProgram() {
  if (auto named = platform::environment(kViewerVariable)) {
    if (named->empty()) return std::nullopt;
    return named;
  }
  const std::string own = platform::executableDirectory();
  if (own.empty()) return std::nullopt;
  return own + kDefaultViewer;
}

/// Writes the length word and the topic bytes at the start of `seg`.
void writeTopicBuffer(Machine& m, std::uint32_t seg, std::string_view topic) {
  const std::uint32_t at = seg * 16;
  m.mem.setWord(at, static_cast<std::uint16_t>(topic.size()));
  for (std::size_t i = 0; i < topic.size(); ++i) {
    m.mem.setByte(static_cast<std::uint32_t>(at + 2 + i), static_cast<std::uint8_t>(topic[i]));
  }
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) { return isLetter(c) || isDigit(c); }
bool opensWord(char c) { return c == '#' || c == '_'; }

/// Start of the word under `cursor` (see topicAtCursor).
std::size_t wordStart(std::string_view cells, std::size_t cursor) {
  std::size_t i = cursor;
  for (std::size_t passed = 0; passed < kWordCells; ++passed) {
    const char c = cells[i];
    if (opensWord(c)) return i;
    if (!isLetterOrDigit(c)) return i + 1;
    if (i == 0) return 0;
    --i;
  }
  return i + 1;
}

}  // namespace

bool requestHelp(Machine& m, std::string_view topic) {
  const std::uint32_t bufferSeg = usedHeapEnd(m);
  if (bufferSeg + kRequestRoomParagraphs > m.plan.heapEndSeg) return false;
  writeTopicBuffer(m, bufferSeg, topic);

  const auto viewer = viewerProgram();
  if (!viewer) return false;
  // An argument cannot hold a zero byte; the topic ends at the first one.
  const std::string argument(topic.substr(0, topic.find('\0')));
  platform::Console& console = *m.console;
  console.suspend();
  const auto status = platform::runProgram(*viewer, {"--", argument}, !console.interactive());
  console.resume();
  return status && *status == 0;
}

void execHelp(Machine& m) {
  std::string topic;
  if (!text::atStatementEnd(m)) {
    numbers::evaluate(m);
    const numbers::ConstValueRef v = numbers::topValue(m);
    if (v.type() != numbers::Type::String) raise(Msg::SyntaxError);
    const numbers::StringParts s = numbers::stringParts(v);
    topic.assign(reinterpret_cast<const char*>(s.bytes), s.count);
    numbers::drop(m);
  }
  if (!requestHelp(m, topic)) raise(Msg::CannotDo);
}

std::string topicAtCursor(std::string_view cells, std::size_t cursor) {
  if (cursor >= cells.size()) return {};
  const std::size_t start = wordStart(cells, cursor);
  const std::string_view from = cells.substr(start, kWordCells);
  if (from.size() >= 2 && (from[0] | 0x20) == 'f' && (from[1] | 0x20) == 'n') return "fn";
  if (from.empty() || !(opensWord(from[0]) || isLetter(from[0]))) return {};

  std::size_t end = 1;
  while (end < from.size() && isLetter(from[end])) ++end;
  if (end < from.size() && (from[end] == '$' || from[end] == '#' || isDigit(from[end]))) ++end;
  std::string word(from.substr(0, end));
  // `print #1` asks for print#: the blank before the `#` is dropped.
  const std::size_t after = start + end;
  if (after + 1 < cells.size() && cells[after] == ' ' && cells[after + 1] == '#') word += '#';
  return word;
}

}  // namespace kestra::help
