// The geometry of the variable table and the state of the variable heap; exec/variables.h works
// on them.
#pragma once
#include <cstdint>

namespace kestra::exec {

/// Variable table geometry. An entry: reference code (0 = free), name length (2..16), 18 name
/// bytes (the last one is the by-address count of routine calls), the 16-bit value field.
/// The table lives at DataLayout::variableTable and is followed by kTableEndMark.
constexpr std::uint16_t kVariableEntries = 180;
constexpr std::uint16_t kEntryBytes = 22;
constexpr std::uint16_t kEntryLengthOffset = 1;
constexpr std::uint16_t kEntryNameOffset = 2;
constexpr std::uint16_t kEntryAddressCountOffset = 19;
constexpr std::uint16_t kEntryValueOffset = 20;
constexpr std::uint16_t kMaxNameBytes = 16;
constexpr std::uint16_t kTableEndMark = 0xFFFF;

/// Heap geometry, in paragraphs of 16 bytes.
constexpr std::uint32_t kParagraphBytes = 16;
/// The least variable area laid out after linking (32 KB).
constexpr std::uint32_t kMinVariableAreaParagraphs = 2048;
/// Full-length blocks of headroom left above the variable area after linking.
constexpr std::uint32_t kSpareFullBlocks = 8;

/// Entry offset for a value-field address written into a linked reference.
constexpr std::uint16_t entryOfField(std::uint16_t field) {
  return static_cast<std::uint16_t>(field - kEntryValueOffset);
}

/// Heap state. The variable area runs from the heap start to `areaNext` (blocks of long and
/// full-length variables) and may grow to `areaLimit`; the array area runs from `areaLimit` (the
/// array-area start) to `arrayTop`. Arrays exist exactly when arrayTop > areaLimit; while they do,
/// areaLimit never moves. All values are paragraphs; the top of memory is MemoryPlan::heapEndSeg.
struct VariableTable {
  std::uint16_t used = 0;  // entries in use; entries are filled in order
  std::uint32_t areaNext = 0;
  std::uint32_t areaLimit = 0;
  std::uint32_t arrayTop = 0;
  bool linked = false;  // the program's references hold value-field addresses
  bool blockRunning = false;  // a block statement is running (the block nesting flag)
};

}  // namespace kestra::exec
