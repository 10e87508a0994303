// `auto`, the line offered in auto mode, and `edit`.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/line_commands.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/run_state.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/line_range.h"
#include "text/line_text.h"

namespace kestra::text {

namespace {
constexpr std::uint16_t kAutoStep = 10;
constexpr std::uint16_t kAutoStartColumn = 8;
constexpr std::uint8_t kClearScreen = 0x0C;
}  // namespace

bool execAuto(Machine& m) {
  const LineRange range = parseLineRange(m);
  const bool given = range.closed || range.from != 0;
  std::uint16_t last = 0;
  forEachLine(m, [&](const StoredLine& line) { last = line.number; });
  m.store.autoLast = given ? range.from - kAutoStep : last;
  m.store.autoColumn = kAutoStartColumn;
  m.shell.autoMode = true;
  m.run.trace = exec::TraceMode::Off;
  m.run.exit = exec::ExitKind::Prompt;  // "OK " ends the line, then the first number is offered
  return false;
}

// Runs outside any statement, so it must not raise: everything it reads is checked first.
void offerAutoLine(Machine& m) {
  const std::int32_t next = m.store.autoLast + kAutoStep;
  // Past 65535 there is no number left to offer; a damaged text cannot be shown.
  if (next > 65535 || !programWalkable(m)) {
    m.shell.autoMode = false;
    return;
  }
  const auto number = static_cast<std::uint16_t>(next);
  exec::newLineIfNeeded(m);
  const FoundLine found = findLine(m, number);
  if (found.kind == FindKind::Exact) {
    undoResolvedReferences(m);
    exec::putString(m, listedText(m, found.pos));
    return;
  }
  exec::putLineNumber(m, number);
  for (std::uint16_t c = 5; c < m.store.autoColumn; ++c) exec::putSpace(m);
}

bool execEdit(Machine& m) {
  if (endMarker(m) == m.layout.textStart) {
    m.run.exit = exec::ExitKind::Prompt;
    return false;
  }
  const LineRange range = parseLineRange(m);
  exec::putChar(m, kClearScreen);
  undoResolvedReferences(m);
  const std::uint16_t wanted = range.from != 0 ? range.from : m.store.currentLine;
  m.store.currentLine = wanted;

  std::vector<std::uint16_t> lines;
  std::size_t at = 0;  // index of the first line at or after the wanted number
  forEachLine(m, [&](const StoredLine& line) {
    if (line.number < wanted) at = lines.size() + 1;
    lines.push_back(line.pos);
  });
  const int window = std::max(1, m.console->rows() - 1);
  const std::size_t before = static_cast<std::size_t>(std::max(2, window / 2 - 2));
  const int width = std::max(1, m.console->columns());
  int rows = 0;
  for (std::size_t i = at > before ? at - before : 0; i < lines.size(); ++i) {
    const std::string text = listedText(m, lines[i]);
    const int needed = static_cast<int>(text.size()) / width + 1;
    if (rows + needed > window) break;
    exec::putString(m, text);
    rows += needed;
    if (rows == window) break;  // filling the window exactly: no final new line
    exec::newLine(m);
  }
  m.run.exit = exec::ExitKind::NoPrompt;
  return false;
}

}  // namespace kestra::text
