/*
 * Keeps the variable table in the main data area and the heap of variable blocks and arrays above
 * it. Each entry has a reference code and a value field. A short variable's sign-magnitude word
 * lives at the field itself, while the field of a long or full-length variable or an array holds
 * its block's segment, with 0 meaning none. resetVariables empties everything. After linking,
 * layOutHeap places the area limit and array top, and reallocateVariables hands out fresh blocks
 * in table order. variableAddress and fetchVariable turn a reference in the code into a VarRef or
 * a pushed copy.
 */
#include "exec/variables.h"

#include <algorithm>

#include "ems/expanded_memory.h"
#include "exec/arrays.h"
#include "exec/linking.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/short_word.h"
#include "numbers/value.h"
#include "text/cache_states.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

using numbers::Type;

/// Checks every element header of the long or full-length array block at `seg` for a real.
bool arrayHoldsReal(Machine& m, std::uint16_t seg, VarClass cls) {
  // The count is (bound 0 + 1) times stride 0, so bound 9 and stride 4 give 40 elements. Each
  // element's header is tested in turn, step bytes apart.
  const std::uint32_t base = RealMemory::linear(seg, 0);
  const std::uint32_t elements = std::uint32_t{m.mem.word(base + 2 * kArrayBoundWord) + 1u} *
                                 m.mem.word(base + 2 * (kArrayBoundWord + 1));
  const std::uint32_t step = 2u * elementWords(m, cls);
  std::uint32_t addr = base + kArrayHeaderBytes;
  for (std::uint32_t i = 0; i < elements; ++i, addr += step) {
    if (numbers::typeOf(m.mem.word(addr)) == Type::Real) return true;
  }
  return false;
}

}  // namespace

std::uint16_t entryOffset(const Machine& m, std::uint16_t index) {
  return static_cast<std::uint16_t>(m.layout.variableTable + kEntryBytes * index);
}

std::uint16_t longBlockParagraphs(const Machine& m) {
  // The header plus the word-setting words, in 8-word paragraphs: word 20 gives 21 words and 3
  // paragraphs.
  return static_cast<std::uint16_t>((m.settings.wordSetting + 1u + 7u) / 8u);
}

std::uint16_t fullBlockParagraphs(const Machine& m) {
  return static_cast<std::uint16_t>(m.config.slotBytes() / kParagraphBytes);
}

std::uint16_t capacityWords(const Machine& m, VarClass cls) {
  switch (cls) {
    case VarClass::Short: return 1;
    case VarClass::Long: return m.settings.wordSetting;
    case VarClass::Full: return m.config.wordLimit;
  }
  return 0;
}

void resetVariables(Machine& m) {
  text::unlinkVariables(m);
  std::memset(m.data(m.layout.variableTable), 0, std::size_t{kVariableEntries} * kEntryBytes);
  // The word just past the last entry holds the table's end mark.
  m.setDataWord(entryOffset(m, kVariableEntries), kTableEndMark);
  m.vars.used = 0;
  // The variable area starts empty at the heap start, with its limit and the array top at the heap
  // end.
  m.vars.areaNext = m.plan.heapSeg;
  m.vars.areaLimit = m.plan.heapEndSeg;
  m.vars.arrayTop = m.plan.heapEndSeg;
  m.setDataWord(m.layout.resSlot, numbers::kZeroHeader);
  m.settings.modulus = 0;
  m.settings.randomSeed = numbers::kInitialRandomSeed;
  m.run.defseg = 0xFF00;
  m.vars.blockRunning = false;
  ems::release(m);
  m.run.routineStackTop = 0;  // what it saved belongs to the old table
}

void layOutHeap(Machine& m) {
  VariableTable& v = m.vars;
  // Arrays cannot move, so while any exist the variable area keeps its limit below them.
  if (v.arrayTop > v.areaLimit) return;
  // An area that already reaches the top of memory leaves no room at all.
  if (v.areaNext >= m.plan.heapEndSeg) raise(Msg::VariableAreaFull);
  // The spare room is cut to what the work space has: a small work space that started must still
  // run programs, with less room for variables made later and for arrays.
  const std::uint32_t want = std::min<std::uint32_t>(
      std::max(v.areaNext + kSpareFullBlocks * fullBlockParagraphs(m),
               std::uint32_t{m.plan.heapSeg} + kMinVariableAreaParagraphs),
      m.plan.heapEndSeg);
  // Example with 68-paragraph full blocks: heap start 0x1000 and areaNext 0x1100 give the larger
  // of 0x1320 and 0x1800, so 0x1800, unless the heap ends lower.
  v.areaLimit = want;
  v.arrayTop = want;
}

bool reallocationFits(const Machine& m) {
  std::uint32_t need = 0;
  for (std::uint16_t i = 0; i < m.vars.used; ++i) {
    // Sums the blocks a re-allocation would hand out; short variables and arrays need none. The
    // sum must end strictly below the heap end.
    const std::uint8_t code = m.mem.byte(RealMemory::linear(m.plan.dataSeg, entryOffset(m, i)));
    if (code == text::tok::kLongVar) need += longBlockParagraphs(m);
    if (code == text::tok::kFullVar) need += fullBlockParagraphs(m);
  }
  return m.plan.heapSeg + need < m.plan.heapEndSeg;
}

void reallocateVariables(Machine& m) {
  if (!reallocationFits(m)) raise(Msg::VariableAreaFull);
  const std::uint32_t longBlock = longBlockParagraphs(m);
  const std::uint32_t fullBlock = fullBlockParagraphs(m);

  // Blocks are handed out back to back in table order, each starting with a zero header.
  std::uint32_t next = m.plan.heapSeg;
  for (std::uint16_t i = 0; i < m.vars.used; ++i) {
    const std::uint16_t entry = entryOffset(m, i);
    const std::uint8_t code = *m.data(entry);
    const auto field = static_cast<std::uint16_t>(entry + kEntryValueOffset);
    if (code == text::tok::kLongVar || code == text::tok::kFullVar) {
      m.setDataWord(field, static_cast<std::uint16_t>(next));
      m.mem.setWord(RealMemory::linear(static_cast<std::uint16_t>(next), 0), numbers::kZeroHeader);
      next += code == text::tok::kLongVar ? longBlock : fullBlock;
    } else if (isArrayCode(code)) {
      // An array field of 0 marks the array undefined, so variableAddress raises
      // Msg::UndefinedVariable for it.
      m.setDataWord(field, 0);
    }
  }
  m.vars.areaNext = next;
  // Raising both limits to the heap end makes layOutHeap recompute them rather than return early
  // as though arrays existed.
  m.vars.areaLimit = m.plan.heapEndSeg;
  m.vars.arrayTop = m.plan.heapEndSeg;
  layOutHeap(m);
}

bool realsStored(Machine& m) {
  for (std::uint16_t i = 0; i < m.vars.used; ++i) {
    const std::uint16_t entry = entryOffset(m, i);
    const std::uint8_t code = *m.data(entry);
    const std::uint16_t seg = m.dataWord(static_cast<std::uint16_t>(entry + kEntryValueOffset));
    // Short variables have no header, and a zero segment means there is no block to test.
    if (classOf(code) == VarClass::Short || seg == 0) continue;
    if (!isArrayCode(code)) {
      if (numbers::typeOf(m.mem.word(RealMemory::linear(seg, 0))) == Type::Real) return true;
    } else if (arrayHoldsReal(m, seg, classOf(code))) {
      return true;
    }
  }
  return false;
}

VarRef variableAddress(Machine& m) {
  const std::uint16_t pos = m.run.pc;
  const std::uint8_t* ref = m.data(pos);
  const std::uint8_t code = ref[0];
  // A reference is a code byte, then a byte counting the bytes after these two, then the offset of
  // the value field.
  const std::uint16_t field = numbers::loadWord(ref + 2);
  m.run.pc = static_cast<std::uint16_t>(pos + 2 + ref[1]);
  if (code == text::tok::kShortVar) return VarRef{code, field, m.plan.dataSeg, field};
  // A plain long or full-length variable's value starts at offset 0 of the segment in its field.
  const std::uint16_t seg = m.dataWord(field);
  if (!isArrayCode(code)) return VarRef{code, field, seg, 0};
  if (seg == 0) raise(Msg::UndefinedVariable);
  return elementAddress(m, code, field, seg);
}

void pushVariableValue(Machine& m, const VarRef& ref) {
  if (classOf(ref.code) == VarClass::Short) {
    const std::uint16_t v = m.mem.word(ref.linear());
    // A short value is pushed as a one-word integer built from its magnitude and sign.
    numbers::pushWord(m, numbers::shortMagnitude(v), numbers::shortNegative(v));
    return;
  }
  const std::uint8_t* src = m.mem.at(ref.linear());
  const std::uint16_t slot = numbers::pushSlot(m);
  // The size comes from the stored header, so it is checked against the slot before the copy.
  const std::size_t bytes = 2u * numbers::sizeInWords(numbers::loadWord(src));
  if (bytes > m.config.slotBytes()) raise(Msg::SystemError);  // a poked header
  copyValueBytes(m.data(slot), src, bytes);
}

void fetchVariable(Machine& m) {
  // The common case, a linked long or full-length variable, reads its block without a detour.
  const std::uint8_t* data = m.data(0);  // the main data area is one contiguous segment
  const std::uint16_t pos = m.run.pc;
  const std::uint8_t code = data[pos];
  if (code == text::tok::kLongVar || code == text::tok::kFullVar) {
    const std::uint16_t seg = numbers::loadWord(data + numbers::loadWord(data + pos + 2));
    m.run.pc = static_cast<std::uint16_t>(pos + 2 + data[pos + 1]);
    const std::uint8_t* src = m.mem.at(RealMemory::linear(seg, 0));
    const std::uint16_t slot = numbers::pushSlot(m);
    const std::size_t bytes = 2u * numbers::sizeInWords(numbers::loadWord(src));
    // copyValueInParagraphs moves a whole paragraph for small values, so only sizes above a
    // paragraph must fit the slot.
    if (bytes > kParagraphBytes && bytes > m.config.slotBytes()) raise(Msg::SystemError);  // a poked header
    copyValueInParagraphs(m.data(0) + slot, src, bytes);
    return;
  }
  // Short variables and array elements take the general path.
  pushVariableValue(m, variableAddress(m));
}

VarRef targetVariable(Machine& m, Msg otherwise) {
  if (!text::isVariableToken(text::peekCode(m))) raise(otherwise);
  return variableAddress(m);
}

void requireNoRoutine(const Machine& m) {
  if (m.run.routineDepth != 0) raise(Msg::CannotDo);
}

}  // namespace kestra::exec
