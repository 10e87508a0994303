// `list`, `llist` and printing one stored line.
#include <string>
#include <vector>

#include "exec/channels.h"
#include "exec/variables.h"
#include "numbers/evaluator.h"
#include "platform/printer.h"
#include "shell/machine.h"
#include "shell/messages.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/line_commands.h"
#include "text/line_range.h"
#include "text/lister.h"
#include "text/listing_pace.h"

namespace kestra::text {

namespace {

// While the program is linked, references hold table positions: give the copy the names back
// from the variable table, as unlinking would, without unlinking the program.
void restoreNames(Machine& m, std::span<std::uint8_t> line) {
  // Walks whole tokens from the first code byte up to the CR, so that a name byte is never taken
  // for a token code.
  std::size_t i = kCodeOffset;
  while (i < line.size() && line[i] != kCR) {
    if (isVariableToken(line[i])) {
      const std::uint8_t length = line[i + 1];
      // The two little-endian bytes after the length hold the reference; the table entry's name is
      // copied over them, at most `length` bytes and never more than kMaxNameBytes.
      const auto field = static_cast<std::uint16_t>(line[i + 2] | (line[i + 3] << 8));
      const std::uint8_t* name = m.data(static_cast<std::uint16_t>(exec::entryOfField(field) + exec::kEntryNameOffset));
      for (std::uint8_t k = 0; k < length && k < exec::kMaxNameBytes; ++k) line[i + 2 + k] = name[k];
    }
    i = skipTokenWithin(line, i);
  }
}

bool listCommand(Machine& m, bool printer) {
  // Unresolves references first, because printLine requires unresolved code.
  undoResolvedReferences(m);
  LineRange range;
  // `list -100` evaluates the upper bound as a statement number and keeps from at 0; every other
  // form goes through parseLineRange.
  if (*m.data(m.run.pc) == tok::kMinus) {
    ++m.run.pc;
    const numbers::StatementNumber to = numbers::evaluateStatementNumber(m);
    if (!to.ok) raise(Msg::SyntaxError);
    range.to = to.value;
  } else {
    range = parseLineRange(m);
  }
  if (printer) m.outputMask |= exec::kChannelPrinter;
  bool aborted = false;
  const std::uint16_t end = endMarker(m);
  // Starts at the first line at or after `from` and follows the next links until the end marker.
  for (std::uint16_t pos = findLine(m, range.from).pos; pos != end;) {
    const StoredLine line = readStoredLine(m, pos);
    // Pacing is checked before each line is printed. Ctrl-C aborts: the printer channel is still
    // cleared, then the exit becomes Prompt and false is returned. A break request or a line past
    // `to` simply ends the listing with true.
    const Pace pace = paceListing(m);
    if (pace == Pace::Abort) {
      aborted = true;
      break;
    }
    if (pace == Pace::Break || line.number > range.to) break;
    exec::newLineIfNeeded(m);
    printLine(m, pos);
    pos = line.next;
  }
  if (printer) {
    // The printer bit is cleared and the printer flushed on every way out of the loop.
    m.outputMask &= static_cast<std::uint8_t>(~exec::kChannelPrinter);
    platform::printerFlush();
  }
  if (!aborted) return true;
  m.run.exit = exec::ExitKind::Prompt;
  return false;
}

}  // namespace

std::string listedText(Machine& m, std::uint16_t pos) {
  const StoredLine line = readStoredLine(m, pos);
  const std::span<const std::uint8_t> stored = lineBytes(m, line);
  // Names are restored in a copy, so the stored program keeps its table references while linked.
  std::vector<std::uint8_t> copy(stored.begin(), stored.end());
  if (m.vars.linked) restoreNames(m, copy);
  std::string text;
  listStoredLine(copy, text);
  return text;
}

void printLine(Machine& m, std::uint16_t pos) {
  exec::putString(m, listedText(m, pos));
  exec::newLine(m);
}

bool execList(Machine& m) { return listCommand(m, false); }
bool execLlist(Machine& m) { return listCommand(m, true); }

}  // namespace kestra::text
