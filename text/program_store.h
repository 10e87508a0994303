// The program store: stored lines in the text area, the label table, the three cache states of
// the code (resolved references, linked variables, filled slots), the current line number and the
// auto state.
//
// Text layout: lines from m.layout.textStart, each link word (position of the next line's link),
// line number word, indent byte, code, CR; then the end marker, a zero link. `textEnd` is the
// position just past the end marker, so the text uses textEnd - textStart bytes.
#pragma once
#include <cstdint>
#include <span>

#include "machine/program_store_state.h"

namespace kestra {
struct Machine;
}

namespace kestra::text {

/// Makes the program empty: empty text, empty label table, no cached positions.
void resetProgramStore(Machine& m);
/// Free bytes of the text area, as `free` reports them: capacity minus the bytes in use.
std::uint16_t freeTextBytes(Machine& m);

/// Stores a coded line (stored-line form from the tokenizer: link, number, indent, code, CR); a
/// line with empty code deletes that line number. Unlinks, undoes resolved references and clears
/// slots first. Raises "Text area full" (text unchanged) when the text would not fit.
void storeLine(Machine& m, std::span<const std::uint8_t> coded);

enum class FindKind : std::uint8_t { Exact, InsertBefore, AtEnd };
struct FoundLine {
  std::uint16_t pos;  // link field of the found line, or the end marker for AtEnd
  FindKind kind;
};
/// The first line whose number is at least `number`. Raises "Syntax error" on a damaged text.
FoundLine findLine(Machine& m, std::uint16_t number);

/// Position of the end marker (the zero link that ends the text).
std::uint16_t endMarker(const Machine& m);
/// Line number of the stored line whose link field is at `pos`.
std::uint16_t lineNumberAt(const Machine& m, std::uint16_t pos);
/// Code position (first byte after the indent) of the line whose link field is at `pos`.
constexpr std::uint16_t codeStartOf(std::uint16_t pos) { return static_cast<std::uint16_t>(pos + 5); }
/// Link field of the line that holds text position `pos`, or 0 when `pos` is not in the text.
std::uint16_t lineHolding(Machine& m, std::uint16_t pos);

/// Moves the bytes from `from` to the text end by `delta` and adjusts the links of the moved lines
/// and the text end. The caller has checked the links and the capacity.
void shiftText(Machine& m, std::uint16_t from, int delta);

/// Name bytes of the variable reference at `pos` (type byte), wherever it lies: taken from its
/// variable-table entry while the code there is linked, else from the code.
std::span<const std::uint8_t> referenceName(Machine& m, std::uint16_t pos);

/// Marks the text as changed: the label table is invalid and the calculation-stack floor follows
/// the text end.
void textChanged(Machine& m);

}  // namespace kestra::text
