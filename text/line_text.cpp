#include "text/line_text.h"

#include <vector>

#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/variable_table_state.h"
#include "text/code_walk.h"
#include "text/lister.h"

namespace kestra::text {

namespace {

// While the program is linked, references hold table positions: give the copy the names back
// from the variable table, as unlinking would, without unlinking the program.
void restoreNames(Machine& m, std::span<std::uint8_t> line) {
  std::size_t i = kCodeOffset;
  while (i < line.size() && line[i] != kCR) {
    if (isVariableToken(line[i])) {
      const std::uint8_t length = line[i + 1];
      const auto field = static_cast<std::uint16_t>(line[i + 2] | (line[i + 3] << 8));
      const std::uint8_t* name = m.data(static_cast<std::uint16_t>(exec::entryOfField(field) + exec::kEntryNameOffset));
      for (std::uint8_t k = 0; k < length && k < exec::kMaxNameBytes; ++k) line[i + 2 + k] = name[k];
    }
    i = skipTokenWithin(line, i);
  }
}

}  // namespace

std::string listedText(Machine& m, std::uint16_t pos) {
  const StoredLine line = readStoredLine(m, pos);
  const std::span<const std::uint8_t> stored = lineBytes(m, line);
  std::vector<std::uint8_t> copy(stored.begin(), stored.end());
  if (m.vars.linked) restoreNames(m, copy);
  std::string text;
  listStoredLine(copy, text);
  return text;
}

void printLine(Machine& m, std::uint16_t pos) {
  exec::putString(m, listedText(m, pos));
  exec::newLine(m);
}

}  // namespace kestra::text
