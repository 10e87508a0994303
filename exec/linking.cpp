#include "exec/linking.h"

#include <algorithm>
#include <cstring>

#include "exec/variables.h"
#include "numbers/value.h"
#include "shell/machine.h"
#include "shell/messages.h"
#include "text/code.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

constexpr std::uint16_t kNoEntry = 0;  // a value-field address is never 0

bool isLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
std::uint8_t foldCase(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 32) : b; }

/// Variable names compare without regard to the case of ASCII letters; both bytes of a
/// double-byte character compare exactly.
bool sameName(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t length) {
  for (std::uint8_t i = 0; i < length; ++i) {
    if (isLeadByte(a[i])) {
      if (a[i] != b[i]) return false;
      if (++i < length && a[i] != b[i]) return false;
    } else if (foldCase(a[i]) != foldCase(b[i])) {
      return false;
    }
  }
  return true;
}

/// Position after the token at `pos` within one line; the remark token ends the line's tokens
/// (its text is not code), so it yields the position of the line's CR.
std::uint16_t nextToken(Machine& m, std::uint16_t pos) {
  const std::uint8_t* code = m.data(0);
  const std::uint8_t b = code[pos];
  auto p = static_cast<std::uint16_t>(pos + 1);
  auto after = [&](unsigned bytes) { return static_cast<std::uint16_t>(p + bytes); };
  if (b == tok::kQuote) {
    while (code[p] != tok::kQuote && code[p] != text::kCR) ++p;
    return code[p] == tok::kQuote ? after(1) : p;
  }
  if (b == tok::kRem) {
    while (code[p] != text::kCR) ++p;
    return p;
  }
  if (b < 0x80) return p;
  if (isReferenceCode(b)) return after(1u + code[p]);
  switch (b) {
    case tok::kTableC:
      return after((code[p] == text::tokc::kAndBlock || code[p] == text::tokc::kOrBlock) ? 3 : 1);
    case tok::kTableD: return after(1);
    case tok::kWordInt:
    case tok::kResolvedLine: return after(2);
    case tok::kLongInt: return after(2u + 2u * (numbers::loadWord(code + p) & numbers::kLengthMask));
    case tok::kLabel:
    case tok::kResolvedLabel: return after(1u + code[p] + 2u);
    case tok::kElseif: return after(5);
    case tok::kIf:
    case tok::kElse:
    case tok::kWhile:
    case tok::kWend:
    case tok::kRepeat:
    case tok::kUntil:
    case tok::kElseifCondition:
    case tok::kJump:
    case tok::kLoop:
    case tok::kEndloop: return after(2);
    default: return p;
  }
}

/// Calls `visit(pos)` for each reference of the line whose code starts at `pos`, until the CR or
/// until `visit` returns false; returns false when it stopped early.
template <class Visit>
bool forEachReferenceInLine(Machine& m, std::uint16_t pos, Visit&& visit) {
  while (*m.data(pos) != text::kCR) {
    if (isReferenceCode(*m.data(pos)) && !visit(pos)) return false;
    pos = nextToken(m, pos);
  }
  return true;
}

/// The same over every line of the program text.
template <class Visit>
void forEachProgramReference(Machine& m, Visit&& visit) {
  for (std::uint16_t line = m.layout.textStart; m.dataWord(line) != 0; line = m.dataWord(line)) {
    if (!forEachReferenceInLine(m, static_cast<std::uint16_t>(line + text::kCodeOffset), visit)) return;
  }
}

/// The entry for the reference at `pos`, created if needed; kNoEntry when the table is full or
/// the new variable's block does not fit below the variable-area limit.
std::uint16_t entryFor(Machine& m, std::uint16_t pos) {
  const std::uint8_t* ref = m.data(pos);
  const std::uint8_t code = ref[0];
  const std::uint8_t length = ref[1];
  if (length < 2 || length > kMaxNameBytes) raise(Msg::SyntaxError);
  for (std::uint16_t i = 0; i < m.vars.used; ++i) {
    const std::uint8_t* entry = m.data(entryOffset(m, i));
    if (entry[0] == code && entry[kEntryLengthOffset] == length &&
        sameName(entry + kEntryNameOffset, ref + 2, length)) {
      return static_cast<std::uint16_t>(entryOffset(m, i) + kEntryValueOffset);
    }
  }
  if (m.vars.used == kVariableEntries) return kNoEntry;
  std::uint16_t value = 0;
  if (code == tok::kLongVar || code == tok::kFullVar) {
    const std::uint32_t block = code == tok::kLongVar ? longBlockParagraphs(m) : fullBlockParagraphs(m);
    if (m.vars.areaNext + block > m.vars.areaLimit) return kNoEntry;
    value = static_cast<std::uint16_t>(m.vars.areaNext);
    m.mem.setWord(RealMemory::linear(value, 0), numbers::kZeroHeader);
    m.vars.areaNext += block;
  }
  const std::uint16_t entry = entryOffset(m, m.vars.used++);
  std::uint8_t* e = m.data(entry);
  std::memset(e, 0, kEntryBytes);
  e[0] = code;
  e[kEntryLengthOffset] = length;
  std::memcpy(e + kEntryNameOffset, ref + 2, length);
  numbers::storeWord(e + kEntryValueOffset, value);
  return static_cast<std::uint16_t>(entry + kEntryValueOffset);
}

/// Writes the entry's name back over a linked reference. A reference whose address does not
/// lead to a used entry of its kind is left alone.
void restoreName(Machine& m, std::uint16_t pos) {
  std::uint8_t* ref = m.data(pos);
  const std::uint16_t field = numbers::loadWord(ref + 2);
  const std::uint16_t first = m.layout.variableTable;
  const std::uint16_t entry = entryOfField(field);
  if (entry < first || (entry - first) % kEntryBytes != 0 || (entry - first) / kEntryBytes >= m.vars.used) return;
  const std::uint8_t* e = m.data(entry);
  if (e[0] != ref[0]) return;
  std::memcpy(ref + 2, e + kEntryNameOffset, std::min(e[kEntryLengthOffset], ref[1]));
}

}  // namespace

std::uint16_t findOrCreateEntry(Machine& m, std::uint16_t pos) {
  const std::uint16_t field = entryFor(m, pos);
  if (field == kNoEntry) raise(Msg::VariablesTooMany);
  return field;
}

void linkProgram(Machine& m) {
  if (m.vars.linked) return;
  m.vars.linked = true;
  std::uint16_t failed = 0;
  forEachProgramReference(m, [&](std::uint16_t pos) {
    const std::uint16_t field = entryFor(m, pos);
    if (field == kNoEntry) {
      failed = pos;
      return false;
    }
    m.setDataWord(static_cast<std::uint16_t>(pos + 2), field);
    return true;
  });
  if (failed != 0) {
    forEachProgramReference(m, [&](std::uint16_t pos) {
      if (pos == failed) return false;
      restoreName(m, pos);
      return true;
    });
    m.vars.linked = false;
    raise(Msg::VariablesTooMany);
  }
  layOutHeap(m);
}

void linkLine(Machine& m, std::uint16_t pos) {
  linkProgram(m);
  const bool complete = forEachReferenceInLine(m, pos, [&](std::uint16_t ref) {
    const std::uint16_t field = entryFor(m, ref);
    if (field == kNoEntry) return false;
    m.setDataWord(static_cast<std::uint16_t>(ref + 2), field);
    return true;
  });
  if (!complete) {
    unlinkProgram(m);
    raise(Msg::VariableAreaFull);
  }
}

void unlinkProgram(Machine& m) {
  if (!m.vars.linked) return;
  forEachProgramReference(m, [&](std::uint16_t pos) {
    restoreName(m, pos);
    return true;
  });
  m.vars.linked = false;
}

}  // namespace kestra::exec
