// The variable table and the variable heap: entries for the six kinds of variable, the blocks that
// hold long and full-length values, the array area, fetch and the variable-address service.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/messages.h"
#include "machine/variable_table_state.h"
#include "numbers/byte_copy.h"
#include "text/code.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// Array block: header words, then the elements from this byte on.
constexpr std::uint16_t kArrayHeaderBytes = 32;
constexpr std::uint16_t kArrayDimsWord = 0;
constexpr std::uint16_t kArrayBoundWord = 2;  // bound i at word 2 + 2i, stride i at word 3 + 2i
constexpr std::uint16_t kMaxDims = 3;
constexpr std::uint16_t kMaxBound = 65534;

/// The three storage classes; a reference code is one of them, as a variable or as an array.
enum class VarClass : std::uint8_t { Short, Long, Full };

constexpr bool isArrayCode(std::uint8_t code) { return (code & 1) == 0; }
constexpr VarClass classOf(std::uint8_t code) {
  return static_cast<VarClass>((code - text::tok::kShortVar) >> 1);
}

/// Copies a value of `bytes` bytes (even, at least 2). Short values, the common case, move with a
/// few fixed-size loads and stores instead of a general copy, whose start-up cost dominates.
inline void copyValueBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes) {
  if (bytes > 16) {
    numbers::copyBytes(dst, src, bytes);
  } else if (bytes >= 8) {
    std::uint64_t low, high;
    std::memcpy(&low, src, 8);
    std::memcpy(&high, src + bytes - 8, 8);
    std::memcpy(dst, &low, 8);
    std::memcpy(dst + bytes - 8, &high, 8);
  } else if (bytes >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, src, 4);
    std::memcpy(&high, src + bytes - 4, 4);
    std::memcpy(dst, &low, 4);
    std::memcpy(dst + bytes - 4, &high, 4);
  } else {
    std::memcpy(dst, src, 2);
  }
}

/// Copies a value of `bytes` bytes between areas of at least a paragraph each: variable blocks,
/// which are whole paragraphs, and calculation-stack slots, which are far larger. A short value
/// moves as one whole paragraph, a fixed-size copy.
inline void copyValueInParagraphs(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes) {
  if (bytes <= kParagraphBytes) {
    std::memcpy(dst, src, kParagraphBytes);
  } else {
    numbers::copyBytes(dst, src, bytes);
  }
}

/// Where a variable's value lives. For a short variable or element the 16-bit sign-magnitude word,
/// for the others a value (header and words) with room for the class's capacity.
struct VarRef {
  std::uint8_t code = 0;    // reference code 0x81..0x86
  std::uint16_t field = 0;  // the entry's value field (offset in the main data area)
  std::uint16_t seg = 0;    // the value's segment and offset; an element never crosses a segment end
  std::uint16_t off = 0;
  constexpr std::uint32_t linear() const { return (static_cast<std::uint32_t>(seg) << 4) + off; }
};

/// The reset of the variables: empty table and heap (limit at the top of memory), `res` 0, no
/// modulus. Unlinks the program first if it is linked.
void resetVariables(Machine& m);

/// Offset in the main data area of entry `index`.
std::uint16_t entryOffset(const Machine& m, std::uint16_t index);

/// Paragraphs of one long-variable block: ceil((word + 1) / 8).
std::uint16_t longBlockParagraphs(const Machine& m);
/// Paragraphs of one full-length block (a calculation slot: 68, large build 106).
std::uint16_t fullBlockParagraphs(const Machine& m);
/// Largest value length (words after the header) the class may store: 1 for short, the word
/// setting for long, the word limit for full-length.
std::uint16_t capacityWords(const Machine& m, VarClass cls);

/// Sets the variable-area limit and the array-area start after linking: the larger of areaNext
/// + 8 full blocks and heap start + 2048, but never above the lowest array while arrays exist.
/// Raises Msg::VariableAreaFull when that point is not below the top of memory.
void layOutHeap(Machine& m);

/// True when fresh blocks of the current sizes for every long and full-length variable fit
/// below the top of memory (checked before a re-allocation, which must not fail half-way).
bool reallocationFits(const Machine& m);

/// Re-allocation after `word` or `point`: every long and full-length variable gets a fresh block
/// of its current size holding 0, every array becomes undefined (the array area is emptied),
/// short variables keep their values; then the heap is laid out as after linking.
/// Raises Msg::VariableAreaFull, with nothing changed, unless reallocationFits.
void reallocateVariables(Machine& m);

/// True when a long or full-length variable or element of any array holds a real.
bool realsStored(Machine& m);

/// Reads the reference at m.run.pc (its type byte) and returns where its value lives; for an
/// array element the indices are evaluated first. Leaves m.run.pc after the reference (after the
/// closing bracket of an element). The reference must be linked. Raises
/// Msg::UndefinedVariable for an array not dimensioned, Msg::IllegalArrayIndex for a bad index.
VarRef variableAddress(Machine& m);

/// The variable or element reference at m.run.pc, read as variableAddress does; raises
/// `otherwise` when no reference comes next.
VarRef targetVariable(Machine& m, Msg otherwise);

/// Statements that move the variable area are refused inside a routine: Msg::CannotDo.
void requireNoRoutine(const Machine& m);

/// Fetch for the evaluator: m.run.pc at a reference's type byte; pushes a copy of the value on
/// the calculation stack (a short value as a one-word integer or 0) and leaves m.run.pc after the
/// reference. Errors as variableAddress, and Msg::CalcStackFull.
void fetchVariable(Machine& m);

/// Pushes a copy of the value at `ref` (as fetchVariable does once the reference is read).
void pushVariableValue(Machine& m, const VarRef& ref);

}  // namespace kestra::exec
