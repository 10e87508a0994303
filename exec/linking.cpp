#include "exec/linking.h"

#include <algorithm>
#include <cstring>

#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/value.h"
#include "text/cache_states.h"
#include "text/code.h"
#include "text/code_walk.h"
#include "text/label_table.h"
#include "text/skip_token.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

constexpr std::uint16_t kNoEntry = 0;  // a value-field address is never 0

/// Calls `visit(pos)` for each reference of the code at `pos` up to its CR (a line held outside
/// the program), until `visit` returns false; returns false when it stopped early.
template <class Visit>
bool forEachReferenceInLine(Machine& m, std::uint16_t pos, Visit&& visit) {
  for (; *m.data(pos) != text::kCR; pos = text::skipToken(m.data(0), pos)) {
    if (text::isVariableToken(*m.data(pos)) && !visit(pos)) return false;
  }
  return true;
}

/// The same over every line of the program text, in order.
template <class Visit>
void forEachProgramReference(Machine& m, Visit&& visit) {
  bool going = true;
  text::forEachProgramToken(m, [&](std::uint16_t pos, const text::StoredLine&) {
    if (going && text::isVariableToken(*m.data(pos))) going = visit(pos);
  });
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
        text::sameName({entry + kEntryNameOffset, length}, {ref + 2, length})) {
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
      text::restoreReferenceName(m, pos);
      return true;
    });
    m.vars.linked = false;
    raise(Msg::VariablesTooMany);
  }
  layOutHeap(m);
}

void prepareDirectLine(Machine& m) {
  text::buildLabelTable(m);
  linkProgram(m);
  linkLine(m, static_cast<std::uint16_t>(m.layout.directLine + 2));
  m.store.directLineLinked = true;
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
    text::unlinkVariables(m);
    raise(Msg::VariableAreaFull);
  }
}

}  // namespace kestra::exec
