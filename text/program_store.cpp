/*
 * Keeps the program text as a chain of linked lines in increasing number order and edits it in
 * place. Lookups walk the chain through readStoredLine, which refuses a link that is too short,
 * points past the end marker or does not end on a CR. storeLine finds the place with findLine and
 * checks capacity before any byte moves. It then opens or closes the gap with shiftText, which
 * relinks the moved lines, and ends with textChanged. linesWalkable checks any byte area the same
 * way, answering false instead of raising.
 */
#include "text/program_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "machine/messages.h"
#include "machine/variable_table_state.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/label_table.h"

namespace kestra::text {

void resetProgramStore(Machine& m) {
  // The zero link at textStart is the end marker, so an empty text takes two bytes and textEnd
  // points just past it.
  m.setDataWord(m.layout.textStart, 0);
  m.store.textEnd = static_cast<std::uint16_t>(m.layout.textStart + 2);
  m.recomputeCalcFloor();
  m.store.resolved = false;
  m.store.slotsFilled = false;
  m.store.labelsValid = false;
  m.store.labelCount = 0;
  m.store.currentLine = 0;
}

std::uint16_t freeTextBytes(Machine& m) {
  // The bytes in use include the end marker, so an empty program reports the capacity minus 2.
  return static_cast<std::uint16_t>(m.layout.textCapacity - (m.store.textEnd - m.layout.textStart));
}

std::uint16_t endMarker(const Machine& m) { return static_cast<std::uint16_t>(m.store.textEnd - 2); }

std::uint16_t lineNumberAt(const Machine& m, std::uint16_t pos) {
  return m.dataWord(static_cast<std::uint16_t>(pos + kLineNumberOffset));
}

StoredLine readStoredLine(Machine& m, std::uint16_t pos) {
  const std::uint16_t next = m.dataWord(pos);
  // The shortest line is link, number, indent and CR.
  if (next < pos + kCodeOffset + 1 || next > endMarker(m) || *m.data(next - 1) != kCR) {
    raise(Msg::SyntaxError);
  }
  return {pos, next, lineNumberAt(m, pos), codeStartOf(pos), static_cast<std::uint16_t>(next - 1)};
}

namespace {

std::uint16_t wordIn(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

bool linesWalkable(std::span<const std::uint8_t> area, std::uint16_t start, std::uint16_t endMarker) {
  std::vector<std::uint16_t> codes;
  std::vector<std::uint16_t> targets;
  // The one place where a walk's "Syntax error" becomes an answer instead of a report.
  try {
    for (std::uint16_t pos = start; pos != endMarker;) {
      // The shortest line is link, number, indent and CR; the walk checks as readStoredLine does.
      const std::uint16_t next = wordIn(area, pos);
      if (next < pos + kCodeOffset + 1 || next > endMarker || area[next - 1u] != kCR) return false;
      const std::span<const std::uint8_t> line = area.subspan(pos, next - pos);
      std::size_t i = kCodeOffset;
      while (line[i] != kCR) {
        // A resolved line reference is collected only when its word lies inside the line; a
        // shorter one makes skipTokenWithin raise instead.
        if (line[i] == tok::kResolvedLine && i + 2 < line.size()) targets.push_back(wordIn(line, i + 1));
        i = skipTokenWithin(line, i);
        if (i >= line.size()) return false;
      }
      // The CR that ended the walk must be the line's last byte, else the link and the code
      // disagree.
      if (i != line.size() - 1) return false;
      codes.push_back(codeStartOf(pos));
      pos = next;
    }
  } catch (const BasicError&) {
    return false;
  }
  // Positions grow line by line, so codes is sorted for binary_search; every resolved reference
  // must name a code start in this area.
  return std::all_of(targets.begin(), targets.end(),
                     [&](std::uint16_t t) { return std::binary_search(codes.begin(), codes.end(), t); });
}

bool programWalkable(Machine& m) {
  return linesWalkable({m.data(0), std::size_t{0x10000}}, m.layout.textStart, endMarker(m));
}

FoundLine findLine(Machine& m, std::uint16_t number) {
  const std::uint16_t end = endMarker(m);
  for (std::uint16_t pos = m.layout.textStart; pos != end;) {
    const StoredLine line = readStoredLine(m, pos);
    if (line.number == number) return {pos, FindKind::Exact};
    if (line.number > number) return {pos, FindKind::InsertBefore};
    pos = line.next;
  }
  return {end, FindKind::AtEnd};
}

std::uint16_t lineHolding(Machine& m, std::uint16_t pos) {
  if (pos < m.layout.textStart || pos >= endMarker(m)) return 0;
  std::uint16_t found = 0;
  forEachLine(m, [&](const StoredLine& line) {
    // Lines lie back to back, so the first line whose next link lies beyond pos holds it; the
    // guard keeps that first one.
    if (!found && pos < line.next) found = line.pos;
  });
  return found;
}

void textChanged(Machine& m) {
  invalidateLabelTable(m);
  m.recomputeCalcFloor();
}

namespace {

// Checks the whole chain of links before the text is moved, so a damaged text is refused
// before any byte changes.
void checkText(Machine& m) {
  forEachLine(m, [](const StoredLine&) {});
}

}  // namespace

void shiftText(Machine& m, std::uint16_t from, int delta) {
  const std::uint16_t end = m.store.textEnd;
  std::memmove(m.data(static_cast<std::uint16_t>(from + delta)), m.data(from), end - from);
  m.store.textEnd = static_cast<std::uint16_t>(end + delta);
  // Each moved link still holds its old target, so adding delta fixes it and gives the next line
  // to fix, until the zero end marker; a line moved from 100 to 106 with link 110 gets 116.
  for (std::uint16_t pos = static_cast<std::uint16_t>(from + delta); m.dataWord(pos) != 0;) {
    const auto next = static_cast<std::uint16_t>(m.dataWord(pos) + delta);
    m.setDataWord(pos, next);
    pos = next;
  }
}

void storeLine(Machine& m, std::span<const std::uint8_t> coded) {
  if (coded.size() < kCodeOffset + 1 || coded.size() > kCodedLineBytes || coded.back() != kCR) {
    raise(Msg::SyntaxError);
  }
  undoAllCaches(m);
  checkText(m);
  const std::uint16_t number = static_cast<std::uint16_t>(coded[kLineNumberOffset] | (coded[kLineNumberOffset + 1] << 8));
  const bool erase = coded.size() == kCodeOffset + 1;
  const auto length = static_cast<int>(coded.size());
  const FoundLine found = findLine(m, number);

  int delta = 0;
  std::uint16_t tail = found.pos;  // first byte that stays behind the new line
  if (found.kind == FindKind::Exact) {
    tail = m.dataWord(found.pos);
    // Replacing or deleting: delta is the new length minus the old line's bytes, so a 12-byte line
    // over a 9-byte one gives +3.
    delta = (erase ? 0 : length) - (tail - found.pos);
  } else if (!erase) {
    delta = length;
  }
  if (m.store.textEnd - m.layout.textStart + delta > m.layout.textCapacity) raise(Msg::TextAreaFull);

  // Deleting a number that is not stored changes nothing, while an equal-length replacement still
  // copies; the shift amount below always equals delta and moves the following lines to just
  // behind the new line.
  if (delta != 0 || !erase) {
    shiftText(m, tail, static_cast<int>(found.pos) + (erase ? 0 : length) - tail);
    if (!erase) {
      std::memcpy(m.data(found.pos), coded.data(), coded.size());
      // The tokenizer's link is 0 and shiftText relinked only the lines after this one, so this
      // link is set to where the following line now starts.
      m.setDataWord(found.pos, static_cast<std::uint16_t>(found.pos + length));
    }
  }
  m.store.currentLine = number;
  m.store.autoLast = number;
  m.store.autoColumn = static_cast<std::uint8_t>(coded[kIndentOffset] + 5);
  textChanged(m);
}

std::span<const std::uint8_t> referenceName(Machine& m, std::uint16_t pos) {
  const std::uint8_t length = *m.data(pos + 1);
  const bool inText = pos >= m.layout.textStart;
  // Positions below textStart belong to the direct line, which has its own linked flag; when
  // linked, the word after the length byte leads to the variable-table entry.
  if (inText ? m.vars.linked : m.store.directLineLinked) {
    const std::uint16_t entry = exec::entryOfField(m.dataWord(static_cast<std::uint16_t>(pos + 2)));
    return {m.data(static_cast<std::uint16_t>(entry + exec::kEntryNameOffset)), length};
  }
  return {m.data(static_cast<std::uint16_t>(pos + 2)), length};
}

}  // namespace kestra::text
