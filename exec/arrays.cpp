/*
 * Implements ordinary arrays in the variable area. DIM writes a header and cleared elements at
 * vars.arrayTop, raises the top by whole paragraphs and stores the array's segment in the
 * variable's field. An element reference evaluates each index against the header's bound and
 * stride words. ERASE removes an array, slides the arrays above it down and corrects the segments
 * held by other array variables. The header written by dimensionArray is the dimension count, a
 * zero word, then a bound and stride per dimension. elementCount, elementAddress and
 * array_block.cpp all read it.
 */
#include "exec/arrays.h"

#include <cstring>

#include "ems/ema_reference.h"
#include "exec/ema_statements.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

constexpr std::uint32_t kSegmentBytes = 0x10000;
constexpr std::uint32_t kSegmentStepBytes = 256;

std::uint16_t blockWord(const Machine& m, std::uint16_t seg, std::uint16_t word) {
  return m.mem.word(RealMemory::linear(seg, static_cast<std::uint16_t>(2 * word)));
}

/// The top value as an index or bound (0..65535), dropped; Msg::IllegalArrayIndex otherwise.
std::uint16_t takeIndex(Machine& m) {
  // The value is dropped before the check, so nothing stays pushed when the index is refused.
  const auto value = numbers::topAsWord(m);
  numbers::drop(m);
  if (!value) raise(Msg::IllegalArrayIndex);
  return *value;
}

}  // namespace

std::uint16_t arrayReference(Machine& m, std::uint8_t& code) {
  // The reference is a code byte, a count byte, then ref[1] bytes; the first two of those bytes
  // are the variable's field offset. pc moves past all of them.
  const std::uint8_t* ref = m.data(m.run.pc);
  code = ref[0];
  if (!text::isVariableToken(code) || !isArrayCode(code)) raise(Msg::SyntaxError);
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2 + ref[1]);
  return numbers::loadWord(ref + 2);
}

std::uint32_t elementCount(const Machine& m, std::uint16_t seg) {
  // The first dimension's stride is the product of the later extents, so (bound0 + 1) x stride0
  // counts every element. For example, DIM a(9,4) gives 10 x 5 = 50.
  return (blockWord(m, seg, kArrayBoundWord) + 1u) * std::uint32_t{blockWord(m, seg, kArrayBoundWord + 1)};
}

std::uint32_t arrayBlockParagraphs(std::uint64_t totalWords) {
  // Truncating division by the 8 words of a 16-byte paragraph, plus three paragraphs. For example,
  // 50 words give 6 + 3 = 9. The result is clamped to 32 bits.
  const std::uint64_t paragraphs = totalWords / 8 + 3;
  return paragraphs > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(paragraphs);
}

std::uint16_t elementWords(const Machine& m, VarClass cls) {
  switch (cls) {
    case VarClass::Short: return 1;
    // A long element holds one word more than the word setting.
    case VarClass::Long: return static_cast<std::uint16_t>(m.settings.wordSetting + 1);
    case VarClass::Full: return m.config.slotWords();
  }
  return 1;
}

std::uint32_t arrayBlockSize(const Machine& m, std::uint16_t seg, VarClass cls) {
  return arrayBlockParagraphs(std::uint64_t{elementCount(m, seg)} * elementWords(m, cls));
}

VarRef elementAddress(Machine& m, std::uint8_t code, std::uint16_t field, std::uint16_t seg) {
  const std::uint16_t dims = blockWord(m, seg, kArrayDimsWord);
  std::uint32_t element = 0;
  for (std::uint16_t i = 0; i < dims; ++i) {
    const bool last = i + 1 == dims;
    if (last) {
      numbers::evaluateToParen(m);
    } else {
      numbers::evaluate(m);
    }
    const std::uint16_t index = takeIndex(m);
    if (!last) {
      const std::uint8_t next = *m.data(m.run.pc);
      // A `)` before the last dimension means too few indices; any other token that is not a comma
      // is a syntax error.
      if (next == tok::kCloseParen) raise(Msg::IllegalArrayIndex);
      if (next != tok::kComma) raise(Msg::SyntaxError);
      ++m.run.pc;
    }
    // Each index is checked against its dimension's bound word, then weighted by the stride word
    // that follows it.
    if (index > blockWord(m, seg, static_cast<std::uint16_t>(kArrayBoundWord + 2 * i))) raise(Msg::IllegalArrayIndex);
    element += std::uint32_t{index} * blockWord(m, seg, static_cast<std::uint16_t>(kArrayBoundWord + 2 * i + 1));
  }
  return elementAt(m, code, field, seg, element);
}

VarRef elementAt(const Machine& m, std::uint8_t code, std::uint16_t field, std::uint16_t seg, std::uint32_t element) {
  const std::uint32_t size = 2u * elementWords(m, classOf(code));
  const std::uint32_t offset = kArrayHeaderBytes + element * size;
  // An element that ends within the first 64 KB is addressed from the array's own segment.
  if (offset + size <= kSegmentBytes) return VarRef{code, field, seg, static_cast<std::uint16_t>(offset)};
  // Past the first 64 KB the segment advances in 256-byte steps, so the element never crosses
  // a segment end.
  const auto stepped = static_cast<std::uint16_t>(seg + (offset / kSegmentStepBytes) * (kSegmentStepBytes / kParagraphBytes));
  return VarRef{code, field, stepped, static_cast<std::uint16_t>(offset % kSegmentStepBytes)};
}

void dimensionArray(Machine& m) {
  std::uint8_t code = 0;
  const std::uint16_t field = arrayReference(m, code);
  if (m.dataWord(field) != 0) raise(Msg::ArrayAlreadyDefined);

  // Bounds not given stay 0, so their dimensions contribute a factor of 1 to the strides.
  std::uint16_t bounds[kMaxDims] = {0, 0, 0};
  std::uint16_t dims = 0;
  for (;;) {
    numbers::evaluate(m);
    const std::uint16_t bound = takeIndex(m);
    if (bound > kMaxBound) raise(Msg::IllegalArrayIndex);
    bounds[dims++] = bound;
    // pc moves past the separator. A comma after the last allowed bound is a syntax error.
    const std::uint8_t next = *m.data(m.run.pc);
    ++m.run.pc;
    if (next == tok::kCloseParen) break;
    if (next != tok::kComma || dims == kMaxDims) raise(Msg::SyntaxError);
  }

  // DIM a(2,3,4) gives stride2 = 5 and stride1 = 20. DIM a(9,4) gives stride2 = 1 and stride1 = 5.
  // stride1 must fit a header word.
  const std::uint32_t stride2 = bounds[2] + 1u;
  const std::uint32_t stride1 = (bounds[1] + 1u) * stride2;
  if (stride1 > 0xFFFF) raise(Msg::IllegalArrayIndex);
  const VarClass cls = classOf(code);
  const std::uint64_t totalWords = std::uint64_t{bounds[0] + 1u} * stride1 * elementWords(m, cls);
  const std::uint32_t paragraphs = arrayBlockParagraphs(totalWords);
  const std::uint64_t newTop = std::uint64_t{m.vars.arrayTop} + paragraphs;
  // The new top must stay below heapEndSeg and fit a segment word; otherwise nothing has been
  // written yet.
  if (newTop >= m.plan.heapEndSeg || newTop > 0xFFFF) raise(Msg::VariableAreaFull);

  const auto seg = static_cast<std::uint16_t>(m.vars.arrayTop);
  const std::uint32_t base = RealMemory::linear(seg, 0);
  std::memset(m.mem.at(base), 0, kArrayHeaderBytes);
  const std::uint16_t header[] = {dims,
                                  0,
                                  bounds[0],
                                  static_cast<std::uint16_t>(stride1),
                                  bounds[1],
                                  static_cast<std::uint16_t>(stride2),
                                  bounds[2],
                                  1};
  for (std::uint16_t i = 0; i < std::size(header); ++i) m.mem.setWord(base + 2u * i, header[i]);
  const std::uint32_t elements = (bounds[0] + 1u) * stride1;
  // Short elements are one word each, so the whole area is cleared. Longer elements get only their
  // first word set to 0.
  if (cls == VarClass::Short) {
    std::memset(m.mem.at(base + kArrayHeaderBytes), 0, 2u * elements);
  } else {
    const std::uint32_t step = 2u * elementWords(m, cls);
    for (std::uint32_t i = 0; i < elements; ++i) m.mem.setWord(base + kArrayHeaderBytes + i * step, 0);
  }
  // The field is set only after the header and elements are in place, and the top is raised last.
  m.setDataWord(field, seg);
  m.vars.arrayTop = static_cast<std::uint32_t>(newTop);
}

void execDim(Machine& m) {
  requireNoRoutine(m);
  // Each name in the comma list is either `ema(` or an ordinary array.
  do {
    if (ems::atEmaToken(m)) {
      dimensionEma(m);
    } else {
      dimensionArray(m);
    }
  } while (text::takeCode(m, tok::kComma));
}

void execErase(Machine& m) {
  requireNoRoutine(m);
  do {
    std::uint8_t code = 0;
    const std::uint16_t field = arrayReference(m, code);
    const std::uint16_t seg = m.dataWord(field);
    if (seg == 0) raise(Msg::UndefinedVariable);
    // The size is taken from the header before the field is cleared.
    const std::uint32_t size = arrayBlockSize(m, seg, classOf(code));
    m.setDataWord(field, 0);
    const std::uint32_t end = seg + size;
    // When the erased array is not the topmost, the arrays above it are moved down by size
    // paragraphs. Every array variable whose segment lies above seg is lowered to match. For
    // example, erasing a 9-paragraph array at segment 100 moves an array at 109 to 100 and one at
    // 120 to 111.
    if (end < m.vars.arrayTop) {
      for (std::uint16_t i = 0; i < m.vars.used; ++i) {
        const std::uint16_t entry = entryOffset(m, i);
        const auto entryField = static_cast<std::uint16_t>(entry + kEntryValueOffset);
        if (isArrayCode(*m.data(entry)) && m.dataWord(entryField) > seg) {
          m.setDataWord(entryField, static_cast<std::uint16_t>(m.dataWord(entryField) - size));
        }
      }
      std::memmove(m.mem.at(RealMemory::linear(seg, 0)), m.mem.at(end * kParagraphBytes),
                   (m.vars.arrayTop - end) * kParagraphBytes);
    }
    // In both cases the top drops by the erased array's paragraphs.
    m.vars.arrayTop -= size;
  } while (text::takeCode(m, tok::kComma));
}

}  // namespace kestra::exec
