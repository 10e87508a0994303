/*
 * Reads an array block from the code and walks its elements. readBlock sends `ema(` to
 * readEmaBlock and anything else to readOrdinaryBlock. Both fill an ArrayBlock with the element
 * kind, capacity, element size, per-dimension counts and strides, and the first element number.
 * BlockWalk then steps through those numbers row-major. elementValue, checkStorable and
 * storeChecked turn short elements into values and enforce each kind's store rule. For an EMA
 * block, checkBlockStillValid must be called after any code that may change expanded memory and
 * before walking again.
 */
#include "exec/array_block.h"

#include <cstring>
#include <optional>

#include "ems/ema_reference.h"
#include "ems/expanded_memory.h"
#include "exec/arrays.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/short_word.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
using numbers::Type;

struct Range {
  std::uint16_t lo;
  std::uint16_t hi;
};

/// The rest of a range whose first index is `lo`: `..hi` or nothing; checked against `bound`.
Range finishRange(Machine& m, std::uint16_t lo, std::uint16_t bound) {
  // A lone index is the range lo..lo; `lo..hi` needs lo <= hi <= bound. With bound 9, `3..5` gives
  // three elements and `6..2` is refused.
  std::uint16_t hi = lo;
  if (text::takeCode(m, tok::kDotDot)) hi = ems::readIndex(m, Msg::IllegalArrayIndex);
  if (lo > hi || hi > bound) raise(Msg::IllegalArrayIndex);
  return {lo, hi};
}

Range readRange(Machine& m, std::uint16_t bound) {
  // `*` covers the whole dimension, 0..bound.
  if (text::takeCode(m, tok::kTimes)) return {0, bound};
  return finishRange(m, ems::readIndex(m, Msg::IllegalArrayIndex), bound);
}

/// Puts range `r` of dimension `d` (elements `stride` apart) into the block.
void addRange(ArrayBlock& b, unsigned d, Range r, std::uint32_t stride) {
  // first accumulates lo x stride over all dimensions, giving the block's corner. For example,
  // strides (5,1) with ranges 2..3 and 1..4 give counts (2,4) and first = 11.
  b.count[d] = r.hi - r.lo + 1u;
  b.stride[d] = stride;
  b.first += r.lo * stride;
}

/// Separator after dimension `d` of `dims`: `,` between ranges, `)` after the last. Too few ranges
/// are a bad index, as for an element.
void takeSeparator(Machine& m, unsigned d, unsigned dims) {
  if (d + 1 == dims) {
    text::expectCode(m, tok::kCloseParen);
    return;
  }
  if (text::takeCode(m, tok::kComma)) return;
  // A `)` where a `,` was due means too few ranges and raises IllegalArrayIndex; any other token
  // raises SyntaxError.
  raise(text::peekCode(m) == tok::kCloseParen ? Msg::IllegalArrayIndex : Msg::SyntaxError);
}

void readOrdinaryBlock(Machine& m, ArrayBlock& b) {
  std::uint8_t code = 0;
  // The variable's field holds the array's segment; 0 means the array was never dimensioned.
  const std::uint16_t seg = m.dataWord(arrayReference(m, code));
  if (seg == 0) raise(Msg::UndefinedVariable);
  const VarClass cls = classOf(code);
  // Indexing relies on VarClass Short, Long and Full converting to 0, 1 and 2.
  static constexpr ElementKind kKinds[] = {ElementKind::Short, ElementKind::Long, ElementKind::Full};
  b.kind = kKinds[static_cast<unsigned>(cls)];
  b.capacity = capacityWords(m, cls);
  b.elementBytes = 2u * elementWords(m, cls);
  const std::uint32_t header = RealMemory::linear(seg, 0);
  b.base = m.mem.at(header) + kArrayHeaderBytes;
  b.dims = m.mem.word(header + 2 * kArrayDimsWord);
  // A dimension count of 0 or above kMaxDims would overrun count and stride, so it is treated as
  // corruption.
  if (b.dims == 0 || b.dims > kMaxDims) raise(Msg::SystemError);
  for (unsigned d = 0; d < b.dims; ++d) {
    // Each dimension has a bound word followed by its stride word, as dimensionArray writes them.
    const std::uint16_t bound = m.mem.word(header + 2 * (kArrayBoundWord + 2 * d));
    const std::uint16_t stride = m.mem.word(header + 2 * (kArrayBoundWord + 2 * d + 1));
    addRange(b, d, readRange(m, bound), stride);
    takeSeparator(m, d, b.dims);
  }
  // A header poked into nonsense must not lead the walk out of the array area.
  std::uint64_t last = b.first;
  // last is the highest element number the walk can reach. The block must end at or below
  // arrayTop, converted from paragraphs to bytes.
  for (unsigned d = 0; d < b.dims; ++d) last += std::uint64_t{b.count[d] - 1} * b.stride[d];
  const std::uint64_t end = header + kArrayHeaderBytes + (last + 1) * b.elementBytes;
  if (end > std::uint64_t{m.vars.arrayTop} * kParagraphBytes) raise(Msg::SystemError);
}

/// `ema(`[k`;`] range[`,` range]`)`, m.run.pc just after `ema(`. The first expression is the array
/// number when a `;` follows it, else the start of the first range.
void readEmaBlock(Machine& m, ArrayBlock& b) {
  unsigned k = 0;
  std::optional<std::uint16_t> lo;  // the first index, when the first expression was one
  // With a leading `*` no expression is evaluated, k stays 0, and readRange takes the `*`.
  if (text::peekCode(m) != tok::kTimes) {
    // The expression is evaluated before its role is known. A bad value is IllegalParameter when a
    // `;` follows, otherwise IllegalArrayIndex.
    const auto first = numbers::evaluateWord(m);
    if (text::takeCode(m, tok::kSemicolon)) {
      if (!first) raise(Msg::IllegalParameter);
      k = ems::arrayNumber(*first);
    } else {
      if (!first) raise(Msg::IllegalArrayIndex);
      lo = first;
    }
  }
  // The array must be defined before its bounds can check the ranges.
  const ems::Descriptor d = ems::definedArray(m, k);
  b.kind = ElementKind::Ema;
  b.capacity = m.ems.capacity;
  b.elementBytes = m.ems.elementSize;
  b.emaBase = d.base;
  b.layoutStamp = m.ems.layoutChanges;
  // An EMA block always has two dimensions: the first has stride bound2 + 1, the second stride 1,
  // and a missing second range is 0..0. With bounds (9,4), `ema(2;1..3,*)` gives counts (3,5) and
  // first = 5.
  b.dims = 2;
  const Range first = lo ? finishRange(m, *lo, d.bound1) : readRange(m, d.bound1);
  addRange(b, 0, first, d.bound2 + 1u);
  addRange(b, 1, text::takeCode(m, tok::kComma) ? readRange(m, d.bound2) : Range{0, 0}, 1);
  text::expectCode(m, tok::kCloseParen);
}

}  // namespace

std::uint32_t ArrayBlock::size() const {
  std::uint32_t n = 1;
  // The product of the counts; for example, counts (3,5) give 15.
  for (unsigned d = 0; d < dims; ++d) n *= count[d];
  return n;
}

ArrayBlock readBlock(Machine& m) {
  ArrayBlock b;
  if (ems::atEmaToken(m)) {
    // The `ema(` token takes two bytes, the table C prefix and its byte.
    m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
    readEmaBlock(m, b);
  } else {
    readOrdinaryBlock(m, b);
  }
  return b;
}

void checkBlockStillValid(const Machine& m, const ArrayBlock& b) {
  // Only EMA blocks cache an address space that can change; ordinary blocks are never refused
  // here.
  if (b.kind == ElementKind::Ema && m.ems.layoutChanges != b.layoutStamp) raise(Msg::UndefinedVariable);
}

// The walk starts at the corner element with every index at 0.
BlockWalk::BlockWalk(Machine& m, const ArrayBlock& b) : m_(m), b_(b), number_(b.first) {}

std::uint8_t* BlockWalk::element() const {
  // The EMA element is re-resolved through the store on each call, using 32-bit address
  // arithmetic.
  if (b_.kind == ElementKind::Ema) return ems::elementAt(m_, b_.emaBase + number_ * b_.elementBytes);
  return b_.base + std::size_t{number_} * b_.elementBytes;
}

void BlockWalk::next() {
  // Works like an odometer: the last dimension is advanced first. When it passes its count, it
  // resets and its span is subtracted, and the carry moves to the dimension before. With counts
  // (2,4), strides (5,1) and first 11, the numbers run 11..14 and then 16..19. After 19 both
  // dimensions wrap and the walk is back at 11.
  for (unsigned d = b_.dims; d-- > 0;) {
    if (++index_[d] < b_.count[d]) {
      number_ += b_.stride[d];
      return;
    }
    index_[d] = 0;
    number_ -= (b_.count[d] - 1) * b_.stride[d];
  }
}

numbers::ConstValueRef elementValue(const ArrayBlock& b, const std::uint8_t* element, ShortValue& scratch) {
  // Any kind other than short already holds a value with its header, so it is read in place.
  if (b.kind != ElementKind::Short) return numbers::ConstValueRef(element);
  const std::uint16_t w = numbers::loadWord(element);
  const std::uint16_t magnitude = numbers::shortMagnitude(w);
  // The sign-magnitude word becomes a one-word integer. A zero magnitude becomes the zero header,
  // so a negative zero reads as plain 0. The returned reference points into scratch, so scratch
  // must outlive it.
  numbers::storeWord(scratch.data(), magnitude == 0 ? numbers::kZeroHeader
                                                    : numbers::makeHeader(Type::Integer, 1, numbers::shortNegative(w)));
  numbers::storeWord(scratch.data() + 2, magnitude);
  return numbers::ConstValueRef(scratch.data());
}

void checkStorable(const ArrayBlock& b, numbers::ConstValueRef v, bool fill) {
  // Zero fits every kind, including short.
  if (v.isZero()) return;
  if (b.kind != ElementKind::Short) {
    // Length is counted in words, matching capacity.
    if (v.length() > b.capacity) raise(Msg::Overflow);
    return;
  }
  // Only a fill refuses a real with MustBeInteger; outside a fill, a real offered to a short
  // element falls through to Overflow.
  if (fill && v.type() == Type::Real) raise(Msg::MustBeInteger);
  if (v.type() != Type::Integer || v.length() != 1 || v.word(0) > numbers::kShortMax) raise(Msg::Overflow);
}

void storeChecked(const ArrayBlock& b, std::uint8_t* element, numbers::ConstValueRef v) {
  if (b.kind != ElementKind::Short) {
    // When v already refers to this element, the copy is skipped.
    if (element != v.bytes()) copyValueBytes(element, v.bytes(), v.sizeBytes());
    return;
  }
  // Zero is stored as the word 0; any other value as a sign-magnitude word.
  numbers::storeWord(element, v.isZero() ? 0 : numbers::makeShortWord(v.word(0), numbers::isNegative(v.header())));
}

}  // namespace kestra::exec
