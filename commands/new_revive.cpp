// `new` and `revive`.
#include <algorithm>
#include <vector>

#include "commands/line_commands.h"
#include "exec/dispatcher.h"
#include "exec/run_reset.h"
#include "exec/simple_statements.h"
#include "exec/variables.h"
#include "files/open_files.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/label_table.h"

namespace kestra::text {

namespace {

bool endWithPrompt(Machine& m) {
  m.run.exit = exec::ExitKind::Prompt;
  return false;
}

// Walks the tokens of the old line whose code starts at `code` up to its CR, within
// [code, limit); returns the position of that CR, or 0 when the tokens leave the area. Adds the
// targets of resolved line references to `targets`.
std::uint16_t oldLineEnd(Machine& m, std::uint16_t code, std::uint16_t limit,
                         std::vector<std::uint16_t>* targets = nullptr) {
  const std::span<const std::uint8_t> area(m.data(code), static_cast<std::size_t>(limit - code));
  std::size_t i = 0;
  while (i < area.size() && area[i] != kCR) {
    const std::size_t next = skipTokenWithin(area, i);
    if (targets && area[i] == tok::kResolvedLine) targets->push_back(static_cast<std::uint16_t>(area[i + 1] | (area[i + 2] << 8)));
    i = next;
  }
  return i < area.size() ? static_cast<std::uint16_t>(code + i) : 0;
}

// Checks the text that `new` left behind the cleared first link. Returns the position of its end
// marker, or 0 when it is damaged: every link must lie inside the text area, after its line and
// right behind the CR that ends the line's tokens, and the line numbers must ascend from 1.
std::uint16_t checkOldText(Machine& m) {
  const std::uint16_t start = m.layout.textStart;
  const auto limit = static_cast<std::uint16_t>(start + m.layout.textCapacity - 2);  // last end-marker place
  std::uint16_t pos = start;
  std::uint16_t previous = 0;
  std::vector<std::uint16_t> codes;
  std::vector<std::uint16_t> targets;
  for (;;) {
    if (pos + kCodeOffset > limit) return 0;
    const std::uint16_t number = lineNumberAt(m, pos);
    if (number <= previous) return 0;
    previous = number;
    std::uint16_t cr = 0;
    try {
      cr = oldLineEnd(m, codeStartOf(pos), static_cast<std::uint16_t>(limit + 1), &targets);
    } catch (const BasicError&) {
      return 0;  // bytes that are not tokens
    }
    if (cr == 0) return 0;
    codes.push_back(codeStartOf(pos));
    const auto next = static_cast<std::uint16_t>(cr + 1);
    if (pos != start && m.dataWord(pos) != next) return 0;
    if (next > limit) return 0;
    if (m.dataWord(next) == 0) {
      // Resolved references must lead to lines of this text.
      for (std::uint16_t t : targets) {
        if (!std::binary_search(codes.begin(), codes.end(), t)) return 0;
      }
      return next;
    }
    pos = next;
  }
}

}  // namespace

bool execNew(Machine& m) {
  if (exec::inProgramText(m, m.run.pc)) raise(Msg::CannotDo);
  if (programWalkable(m)) {
    undoResolvedReferences(m);
    unlinkVariables(m);
  } else {
    // Nothing cached in a damaged text can be undone; it is dropped with the text.
    m.store.resolved = false;
    m.store.slotsFilled = false;
    m.vars.linked = false;
  }
  invalidateLabelTable(m);
  exec::resetRunState(m);
  files::closeAllFiles(m);
  m.store.currentLine = 0;
  m.setDataWord(m.layout.textStart, 0);  // the old text stays behind it for `revive`
  m.store.textEnd = static_cast<std::uint16_t>(m.layout.textStart + 2);
  textChanged(m);
  exec::setDefaultWordSettings(m);
  m.run.trace = exec::TraceMode::Off;
  exec::resetVariables(m);
  return endWithPrompt(m);
}

bool execRevive(Machine& m) {
  unlinkVariables(m);
  const std::uint16_t start = m.layout.textStart;
  if (m.dataWord(start) != 0 || lineNumberAt(m, start) == 0) return endWithPrompt(m);
  const std::uint16_t end = checkOldText(m);
  if (end == 0) raise(Msg::CannotDo);
  const std::uint16_t firstCr = oldLineEnd(m, codeStartOf(start), end);
  m.setDataWord(start, static_cast<std::uint16_t>(firstCr + 1));
  m.store.textEnd = static_cast<std::uint16_t>(end + 2);
  textChanged(m);
  // The old text may still hold cached positions; they are valid for this text, but nothing
  // records them, so clear them now.
  m.store.resolved = true;
  m.store.slotsFilled = true;
  exec::setDefaultWordSettings(m);
  m.run.trace = exec::TraceMode::Off;
  exec::resetRunState(m);
  undoResolvedReferences(m);
  clearSlots(m);
  exec::resetVariables(m);
  return endWithPrompt(m);
}

}  // namespace kestra::text
