// Checked walks over the stored lines and their tokens. Every walk checks the text as it goes, so a
// damaged text (a link that leaves the text or does not end a line, bytes that are not tokens)
// raises "Syntax error" instead of reading outside the text or looping.
#pragma once
#include <cstdint>
#include <span>

#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/program_store.h"
#include "text/skip_token.h"

namespace kestra::text {

/// One stored line: its link field, the next line's link field, number, first code byte and CR.
struct StoredLine {
  std::uint16_t pos;
  std::uint16_t next;
  std::uint16_t number;
  std::uint16_t code;
  std::uint16_t cr;
};

/// The line whose link field is at `pos`, which must not be the end marker. Raises "Syntax error"
/// unless its link lies after it, within the text, right behind a CR.
StoredLine readStoredLine(Machine& m, std::uint16_t pos);

/// The bytes of a line from its link field through its CR.
inline std::span<std::uint8_t> lineBytes(Machine& m, const StoredLine& line) {
  return {m.data(line.pos), static_cast<std::size_t>(line.next - line.pos)};
}

/// Calls f(line) for every line from the one whose link field is at `from` (the first line when
/// 0) to the end. f may change bytes inside a line but not its length.
template <class F>
void forEachLine(Machine& m, F&& f, std::uint16_t from = 0) {
  const std::uint16_t end = endMarker(m);
  for (std::uint16_t pos = from ? from : m.layout.textStart; pos != end;) {
    const StoredLine line = readStoredLine(m, pos);
    f(line);
    pos = line.next;
  }
}

/// Calls f(tokenPos) for every token of the line's code, in order, up to its CR. A remark is one
/// token reaching to the CR (its slot is not followed). Raises "Syntax error" when the tokens do not
/// end exactly at the line's CR.
template <class F>
void forEachToken(Machine& m, const StoredLine& line, F&& f) {
  const std::span<const std::uint8_t> bytes = lineBytes(m, line);
  std::size_t i = kCodeOffset;
  while (bytes[i] != kCR) {
    f(static_cast<std::uint16_t>(line.pos + i));
    i = skipTokenWithin(bytes, i);
    if (i >= bytes.size()) raise(Msg::SyntaxError);
  }
  if (i != bytes.size() - 1) raise(Msg::SyntaxError);
}

/// Calls f(tokenPos, line) for every token of every line.
template <class F>
void forEachProgramToken(Machine& m, F&& f) {
  forEachLine(m, [&](const StoredLine& line) {
    forEachToken(m, line, [&](std::uint16_t p) { f(p, line); });
  });
}

/// True when every line and every token of the program can be walked without an error and every
/// resolved line reference leads to a line, so undoing references cannot fail. For the
/// few places that must go on with a damaged text (`new`, the auto-mode offer).
bool programWalkable(Machine& m);
/// The same check on a copy of the main data area (`area`, the area's offset 0 at its start)
/// whose lines run from `start` to the end marker at `endMarker`: for a state not yet in place.
bool linesWalkable(std::span<const std::uint8_t> area, std::uint16_t start, std::uint16_t endMarker);

}  // namespace kestra::text
