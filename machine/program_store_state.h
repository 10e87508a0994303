// The state of the program store: the text end, the three cache states of the code (resolved
// references, linked variables, filled slots), the label table, the current line number and the
// auto state. text/program_store.h works on it.
#pragma once
#include <array>
#include <cstdint>

namespace kestra::text {

constexpr std::uint8_t kMaxLabels = 100;
constexpr std::uint8_t kMaxLabelName = 23;

/// One label: its name as stored in the code and the position just after its definition's slot.
struct LabelEntry {
  std::uint8_t length = 0;
  std::array<std::uint8_t, kMaxLabelName> name{};
  std::uint16_t target = 0;
};

struct ProgramStore {
  std::uint16_t textEnd = 0;  // position just past the end marker

  // Cache states. Each flag is set by whoever first writes such a cached value into the text
  // (jumps resolve references, block statements and `rem` fill slots) and cleared by the matching
  // undo. The third state, linked variables, is m.vars.linked.
  bool resolved = false;     // some 0xF1/0xF5 references turned into 0xF4/0xF6
  // The direct line's references hold variable-table positions: set by prepareDirectLine, cleared
  // whenever new code is copied into the direct line.
  bool directLineLinked = false;
  bool slotsFilled = false;  // some slots hold cached positions

  // Label table, rebuilt on demand after any change of the text.
  bool labelsValid = false;
  std::uint8_t labelCount = 0;
  std::array<LabelEntry, kMaxLabels> labels{};

  std::uint16_t currentLine = 0;  // last stored line, or the line named by an error, `stop`, trace
  std::int32_t autoLast = 0;      // auto mode offers autoLast + 10 next (`auto 5` sets -5)
  std::uint16_t autoColumn = 8;   // cursor column for the next offered line
  std::uint16_t listingDelay = 1280;  // listing delay count (saved with a frozen work space)
  bool listingPaced = false;          // wait the listing delay between lines (screen, not line mode)
};

}  // namespace kestra::text
