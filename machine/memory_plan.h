// The memory plan: where each region lives in the emulated real-mode space, the layout of the main
// data area, and the sizing formula that gives the largest allowed word setting.
#pragma once
#include <cstdint>
#include <optional>

#include "machine/build_config.h"

namespace kestra {

/// Segment where the main data area starts (the program's load segment).
constexpr std::uint16_t kDataSegment = 0x1000;
/// Default work space: everything from the load segment up to the end of conventional memory.
constexpr std::uint32_t kDefaultWorkSpaceBytes = (0xA000u - kDataSegment) * 16u;
/// Largest work space the 1 MB space can hold above the load segment.
constexpr std::uint32_t kMaxWorkSpaceBytes = (0x10000u - kDataSegment) * 16u;
/// Environment variable that sets the work-space size in bytes.
constexpr const char* kWorkSpaceVariable = "KESTRA_WORKSPACE";

constexpr std::uint16_t kMachineStackBytes = 512;
constexpr std::uint16_t kMachineStackFillWords = 255;
constexpr std::uint16_t kMachineStackPattern = 0x2671;

/// Offsets inside the main data area (all 16-bit positions of code and stack live here).
/// The direct line lies below the text area, so "before the text area" means direct mode. From the
/// top down: machine stack, coded line buffer, input line buffer, `res` slot; the calculation stack
/// grows down from the `res` slot. The text area start is chosen so that an empty program leaves
/// exactly 50 (large build 30) calculation-stack slots.
struct DataLayout {
  std::uint16_t variableTable;  // 180 entries of 22 bytes and the end-mark word, in the settings area
  std::uint16_t elapsedTime;    // reference of `time$`: day of the week (0 Sunday), hour, minute, second
  std::uint16_t directLine;    // length word, up to 396 bytes of code, zero word
  std::uint16_t textStart;
  std::uint16_t textCapacity;  // bytes the text, with its end marker, may occupy
  std::uint16_t resSlot;
  std::uint16_t inputBuffer;   // 1 088 bytes
  std::uint16_t codedBuffer;   // 1 088 bytes
  std::uint16_t machineStack;  // lowest address of the top 512 bytes
};

/// The data-area layout of a build.
constexpr DataLayout dataLayout(const BuildConfig& config) {
  constexpr std::uint16_t kLineBuffer = 1088;
  DataLayout d{};
  d.variableTable = 0x0080;  // above the 80-byte service table at offset 0; ends at 0x0FFA
  d.elapsedTime = 0x0FFC;    // 4 bytes, set by `clr time`; zero (Sunday 0:00:00) at start-up
  d.directLine = 0x1000;
  d.machineStack = static_cast<std::uint16_t>(0x10000 - kMachineStackBytes);
  d.codedBuffer = static_cast<std::uint16_t>(d.machineStack - kLineBuffer);
  d.inputBuffer = static_cast<std::uint16_t>(d.codedBuffer - kLineBuffer);
  d.resSlot = static_cast<std::uint16_t>(d.inputBuffer - config.slotBytes());
  d.textStart = config.large() ? 0x1C00 : 0x1500;
  d.textCapacity = config.large() ? 37953 : 39937;
  return d;
}

/// Regions of the work space, each at a paragraph boundary, in plan order.
struct MemoryPlan {
  std::uint16_t dataSeg;
  std::uint16_t routineStackSeg;  // 16 384 bytes
  std::uint16_t conversionSeg;    // 4 096 (large build 6 144) bytes
  std::uint16_t constantsSeg;     // 32 256 bytes
  std::uint16_t emaTableSeg;      // 512 bytes
  std::uint16_t heapSeg;          // variable heap, up to heapEndSeg
  std::uint32_t heapEndSeg;       // first paragraph past the work space
  std::uint16_t wordBound;        // largest value `word` accepts
};

constexpr std::uint16_t kConstantsBytes = 32256;
constexpr std::uint16_t kRoutineStackBytes = 16384;

/// Paragraphs of the fixed regions before the heap, and the reserve of the sizing formula.
constexpr std::uint32_t fixedParagraphs(const BuildConfig& c) { return c.large() ? 7584 : 7456; }
constexpr std::uint32_t reserveParagraphs(const BuildConfig& c) { return c.large() ? 1696 : 1088; }

/// The largest allowed word setting for a work space of `paragraphs`, or nothing when the work
/// space is too small to start.
std::optional<std::uint16_t> wordBoundFor(const BuildConfig& config, std::uint32_t paragraphs);

/// Lays out the regions for a work space of `workBytes`; nothing when it is too small.
std::optional<MemoryPlan> planMemory(const BuildConfig& config, std::uint32_t workBytes);

}  // namespace kestra
