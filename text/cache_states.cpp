/*
 * Undoes the caches kept inside the stored program text: line references resolved to code
 * positions, labels resolved to their targets, variable references linked to table entries, and
 * filled statement slots. Each undo returns at once unless its flag in the machine's state is set,
 * and clears that flag when done. undoAllCaches runs the three undos in turn.
 * resolveLineReferences works in the other direction: it turns 0xF1 line numbers after goto,
 * gosub, then, else and restore into 0xF4 code positions and sets m.store.resolved.
 */
#include "text/cache_states.h"

#include <algorithm>
#include <vector>

#include "machine/machine.h"
#include "machine/messages.h"
#include "machine/variable_table_state.h"
#include "text/code_walk.h"

namespace kestra::text {

namespace {

// Code positions of all lines, ascending, so a cached position can be checked before it is used.
std::vector<std::uint16_t> lineCodePositions(Machine& m) {
  std::vector<std::uint16_t> codes;
  forEachLine(m, [&](const StoredLine& line) { codes.push_back(line.code); });
  return codes;
}

// binary_search is only correct because forEachLine delivers the positions in ascending order.
bool isLineCode(const std::vector<std::uint16_t>& codes, std::uint16_t p) {
  return std::binary_search(codes.begin(), codes.end(), p);
}

// Tokens whose slot directly follows them.
constexpr bool hasSlot(std::uint8_t b) {
  switch (b) {
    case tok::kIf: case tok::kElse: case tok::kWhile: case tok::kWend: case tok::kRepeat:
    case tok::kUntil: case tok::kJump: case tok::kLoop: case tok::kEndloop:
    case tok::kElseifCondition: case tok::kRem:
      return true;
    default:
      return false;
  }
}

}  // namespace

void undoResolvedReferences(Machine& m) {
  if (!m.store.resolved) return;
  // The positions are gathered once, before any token is rewritten, and every 0xF4 target is
  // checked against them.
  const std::vector<std::uint16_t> codes = lineCodePositions(m);
  forEachProgramToken(m, [&](std::uint16_t p, const StoredLine&) {
    std::uint8_t* b = m.data(p);
    if (*b == tok::kResolvedLine) {
      const std::uint16_t target = m.dataWord(p + 1);
      // A target that is not the start of some line's code would read a line number from an
      // arbitrary place, so the undo raises instead.
      if (!isLineCode(codes, target)) raise(Msg::SyntaxError);
      *b = tok::kWordInt;
      // The line number word sits 3 bytes before the code. For example, code at 0x1005 gives the
      // number at 0x1002.
      m.setDataWord(p + 1, m.dataWord(static_cast<std::uint16_t>(target - kCodeOffset + kLineNumberOffset)));
    } else if (*b == tok::kResolvedLabel) {
      *b = tok::kLabel;
      // A label is 0xF5, a length byte, the name, then a slot word. For "Loop" (length 4) the slot
      // is at p+6.
      m.setDataWord(static_cast<std::uint16_t>(p + 2 + b[1]), 0);
    }
  });
  m.store.resolved = false;
}

void clearSlots(Machine& m) {
  if (!m.store.slotsFilled) return;
  forEachProgramToken(m, [&](std::uint16_t p, const StoredLine&) {
    const std::uint8_t b = *m.data(p);
    if (hasSlot(b)) {
      m.setDataWord(p + 1, 0);
    } else if (b == tok::kElseif) {
      m.setDataWord(p + 1, 0);
      // An elseif carries two words to clear, at p+1 and p+4.
      m.setDataWord(p + 4, 0);
    } else if (b == tok::kTableC && (m.data(p)[1] == tokc::kAndBlock || m.data(p)[1] == tokc::kOrBlock)) {
      // and{ and or{ take two bytes, the prefix and the table C token, so their slot starts at
      // p+2.
      m.setDataWord(p + 2, 0);
    }
  });
  m.store.slotsFilled = false;
}

void restoreReferenceName(Machine& m, std::uint16_t pos) {
  std::uint8_t* ref = m.data(pos);
  // A linked reference holds the entry's field address, low byte first, in the bytes where the
  // name began.
  const std::uint16_t field = static_cast<std::uint16_t>(ref[2] | (ref[3] << 8));
  const std::uint16_t first = m.layout.variableTable;
  const std::uint16_t entry = exec::entryOfField(field);
  // The entry must lie at or after the table start, on an entry boundary, and have an index below
  // m.vars.used. Otherwise the bytes are left as they are.
  if (entry < first || (entry - first) % exec::kEntryBytes != 0 || (entry - first) / exec::kEntryBytes >= m.vars.used) return;
  const std::uint8_t* e = m.data(entry);
  if (e[0] != ref[0]) return;
  // At most the reference's own length is copied, so a longer entry name never writes past the
  // reference.
  std::memcpy(ref + 2, e + exec::kEntryNameOffset, std::min(e[exec::kEntryLengthOffset], ref[1]));
}


void unlinkVariables(Machine& m) {
  if (!m.vars.linked) return;
  forEachProgramToken(m, [&](std::uint16_t pos, const StoredLine&) {
    if (isVariableToken(*m.data(pos))) restoreReferenceName(m, pos);
  });
  m.vars.linked = false;
}

void undoAllCaches(Machine& m) {
  undoResolvedReferences(m);
  unlinkVariables(m);
  clearSlots(m);
}

void resolveLineReferences(Machine& m) {
  forEachLine(m, [&](const StoredLine& line) {
    // Holds the byte of the token before the current one. It restarts at 0 on each line, so a goto
    // at the end of one line never claims the next line's first token.
    std::uint8_t previous = 0;
    const auto refuse = [&](std::uint16_t p) {
      m.run.pc = p;  // the report names the line that holds the reference
      raise(Msg::UndefinedLine);
    };
    forEachToken(m, line, [&](std::uint16_t p) {
      const std::uint8_t before = previous;
      std::uint8_t* b = m.data(p);
      previous = *b;
      // After restore, `#` starts a file number and not a line reference.
      if (!takesLineReference(before) || (before == tok::kRestore && *b == '#')) return;
      if (*b == tok::kWordInt) {
        const FoundLine target = findLine(m, m.dataWord(p + 1));
        if (target.kind != FindKind::Exact) refuse(p);
        *b = tok::kResolvedLine;
        m.setDataWord(p + 1, codeStartOf(target.pos));
        m.store.resolved = true;
      } else if (*b != tok::kResolvedLine && *b != tok::kLabel && *b != tok::kResolvedLabel &&
                 before != tok::kThen && before != tok::kElse) {
        refuse(p);
      }
    });
    // A line whose last token is goto, gosub or restore has no target at all, so the error points
    // at its CR.
    if (previous == tok::kGoto || previous == tok::kGosub || previous == tok::kRestore) refuse(line.cr);
  });
}

}  // namespace kestra::text
