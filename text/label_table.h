// The label table: up to 100 labels defined at the start of lines (`*name` or `fn name`), each with
// the position just after its definition. Built on demand, invalid after any change of the text.
// A resolved label reference in a `gosub` or `fn` caches an entry reference (labelEntryRef), through
// which the target is read at each call, so a routine parameter can redirect it.
#pragma once
#include <cstdint>
#include <span>

namespace kestra {
struct Machine;
}

namespace kestra::text {

/// Builds the label table unless it is valid. Raises "Label duplicate defined" or
/// "Labels too many(>100)" with m.run.pc inside the offending line, so the report names it.
void buildLabelTable(Machine& m);

/// Marks the label table invalid (it is rebuilt before the next run or direct line).
void invalidateLabelTable(Machine& m);

/// True when the two label names are equal: same length, ASCII letters without regard to case,
/// the two bytes of a Shift-JIS double-byte character exactly.
bool sameName(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

/// Index of the entry named like the label token (0xF5 or 0xF6) at `tokenPos`; builds the table
/// first if needed. Raises "Undefined line number/label" when there is none.
std::uint8_t labelIndex(Machine& m, std::uint16_t tokenPos);

/// Index of the entry named like the label token at `tokenPos`, or -1; builds the table first.
int findLabel(Machine& m, std::uint16_t tokenPos);
/// Index of the entry named `name`, or -1; builds the table first.
int findLabelNamed(Machine& m, std::span<const std::uint8_t> name);

/// The position after the definition of the label token at `tokenPos` (label lookup).
/// Raises "Undefined line number/label".
std::uint16_t labelLookup(Machine& m, std::uint16_t tokenPos);

/// Non-zero value to cache in a resolved reference's slot for entry `index`, and back.
constexpr std::uint16_t labelEntryRef(std::uint8_t index) { return static_cast<std::uint16_t>(index + 1); }
constexpr std::uint8_t labelEntryIndex(std::uint16_t ref) { return static_cast<std::uint8_t>(ref - 1); }

/// Adds an entry at the end of the table (routine parameters). Raises "Labels too many(>100)".
std::uint8_t appendLabel(Machine& m, std::span<const std::uint8_t> name, std::uint16_t target);

/// Line number of the line whose code starts with the label named like the token at `tokenPos`
/// (optionally after `fn`), found by scanning the lines. Raises "Undefined line number/label".
std::uint16_t labelLine(Machine& m, std::uint16_t tokenPos);

/// Name of the label token (0xF5/0xF6) at `tokenPos` as a span over the code.
std::span<const std::uint8_t> labelName(Machine& m, std::uint16_t tokenPos);

}  // namespace kestra::text
