// `delete` and `renum`.
#include "commands/line_commands.h"
#include "exec/run_reset.h"
#include "files/open_files.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/cache_states.h"
#include "text/code_cursor.h"
#include "text/code_walk.h"
#include "text/label_table.h"
#include "text/line_range.h"

namespace kestra::text {

namespace {

// Ends the direct line with the prompt to follow, the way each command in this file finishes.
bool endWithPrompt(Machine& m) {
  m.run.exit = exec::ExitKind::Prompt;
  return false;
}

}  // namespace

bool execDelete(Machine& m) {
  const LineRange range = parseLineRange(m);
  if (!range.closed) raise(Msg::SyntaxError);
  const FoundLine first = findLine(m, range.from);
  std::uint16_t end = first.pos;
  forEachLine(m, [&](const StoredLine& line) {
    if (end == line.pos && line.number <= range.to) end = line.next;
  }, first.pos);
  // Checked before the resets, so this light error keeps a stopped program continuable.
  if (end == first.pos) raise(Msg::SyntaxError);

  exec::resetRunState(m);
  files::closeDataFiles(m);
  m.run.trace = exec::TraceMode::Off;
  clearSlots(m);
  undoResolvedReferences(m);
  unlinkVariables(m);
  invalidateLabelTable(m);
  // The negative shift moves everything from end down onto first.pos; with first.pos 0x100 and end
  // 0x140 the rest of the text moves down by 0x40 bytes.
  shiftText(m, end, static_cast<int>(first.pos) - end);
  textChanged(m);
  return endWithPrompt(m);
}

bool execRenum(Machine& m) {
  const std::uint16_t first = takeWordLiteral(m, Msg::CannotDo).value_or(10);
  std::uint16_t old = 0;
  if (takeCode(m, tok::kComma)) old = takeWordLiteral(m, Msg::CannotDo).value_or(0);
  if (!atStatementEnd(m)) raise(Msg::SyntaxError);

  // Line references are turned into positions first, so renumbering the lines cannot leave them
  // pointing at old numbers.
  resolveLineReferences(m);
  const FoundLine from = findLine(m, old);
  if (from.kind == FindKind::AtEnd) raise(Msg::CannotDo);
  std::uint16_t before = 0;
  std::uint32_t count = 0;
  forEachLine(m, [&](const StoredLine& line) {
    // before ends as the number of the last line in front of the renumbered part, and the new
    // first number must exceed it to keep the numbers ascending.
    if (line.next <= from.pos) before = line.number;
    if (line.pos >= from.pos) ++count;
  });
  if (first <= before) raise(Msg::CannotDo);
  // With first 65500 and 4 lines this gives 65540, so Cannot do is raised.
  if (first + 10 * count > 65535) raise(Msg::CannotDo);

  std::uint32_t number = first;
  forEachLine(m, [&](const StoredLine& line) {
    m.setDataWord(static_cast<std::uint16_t>(line.pos + kLineNumberOffset), static_cast<std::uint16_t>(number));
    number += 10;
  }, from.pos);
  // Undoing the resolved references writes the new numbers into every reference.
  undoResolvedReferences(m);
  return endWithPrompt(m);
}

}  // namespace kestra::text
