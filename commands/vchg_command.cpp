// `vchg`: renames a variable in the program from a start line to the end.
#include <cstring>
#include <span>
#include <vector>

#include "commands/line_commands.h"
#include "exec/run_reset.h"
#include "exec/variables.h"
#include "files/open_files.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/cache_states.h"
#include "text/code_cursor.h"
#include "text/code_walk.h"
#include "text/label_table.h"
#include "text/line_range.h"

namespace kestra::text {

namespace {

// Reads a variable reference at m.run.pc and returns its bytes (type, length, name), the name as
// spelled in the variable table when the reference is linked.
std::vector<std::uint8_t> readVariable(Machine& m) {
  const std::uint16_t p = m.run.pc;
  if (!isVariableToken(*m.data(p))) raise(Msg::SyntaxError);
  const std::span<const std::uint8_t> name = referenceName(m, p);
  m.run.pc = static_cast<std::uint16_t>(p + 2 + name.size());
  std::vector<std::uint8_t> ref{*m.data(p), *m.data(p + 1)};
  ref.insert(ref.end(), name.begin(), name.end());
  return ref;
}

bool sameReference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && a[0] == b[0] && sameName(a.subspan(2), b.subspan(2));
}

}  // namespace

bool execVchg(Machine& m) {
  undoResolvedReferences(m);
  clearSlots(m);
  std::uint16_t startNumber = 0;
  if (!isVariableToken(peekCode(m))) {
    startNumber = parseLineRange(m).to;
    expectCode(m, tok::kComma);
  }
  const std::vector<std::uint8_t> oldRef = readVariable(m);
  if (!takeCode(m, tok::kTo)) expectCode(m, tok::kComma);
  const std::vector<std::uint8_t> newRef = readVariable(m);
  if (exec::isArrayCode(oldRef[0]) != exec::isArrayCode(newRef[0])) raise(Msg::TypeMismatch);
  // Names are compared in the code, so the program's references must hold names again.
  unlinkVariables(m);

  // Build the renamed text aside; the text area changes only once it is known to fit.
  const std::uint16_t start = m.layout.textStart;
  std::vector<std::uint8_t> text;
  forEachLine(m, [&](const StoredLine& line) {
    const std::size_t lineStart = text.size();
    const std::span<const std::uint8_t> bytes = lineBytes(m, line);
    if (line.number < startNumber) {
      text.insert(text.end(), bytes.begin(), bytes.end());
    } else {
      text.insert(text.end(), bytes.begin(), bytes.begin() + kCodeOffset);
      std::size_t copied = kCodeOffset;
      forEachToken(m, line, [&](std::uint16_t p) {
        const std::size_t i = p - line.pos;
        if (i < copied) return;
        if (isVariableToken(bytes[i])) {
          const std::span<const std::uint8_t> ref = bytes.subspan(i, 2 + bytes[i + 1]);
          if (sameReference(ref, oldRef)) {
            text.insert(text.end(), bytes.begin() + copied, bytes.begin() + i);
            text.insert(text.end(), newRef.begin(), newRef.end());
            copied = i + ref.size();
          }
        }
      });
      text.insert(text.end(), bytes.begin() + copied, bytes.end());
    }
    const auto next = static_cast<std::uint16_t>(start + text.size());
    text[lineStart] = static_cast<std::uint8_t>(next);
    text[lineStart + 1] = static_cast<std::uint8_t>(next >> 8);
  });
  text.push_back(0);
  text.push_back(0);
  if (text.size() > m.layout.textCapacity) raise(Msg::TextAreaFull);
  std::memcpy(m.data(start), text.data(), text.size());
  m.store.textEnd = static_cast<std::uint16_t>(start + text.size());

  exec::discardContinuation(m);
  invalidateLabelTable(m);
  textChanged(m);
  m.run.trace = exec::TraceMode::Off;
  exec::resetVariables(m);
  exec::resetRunState(m);
  files::closeDataFiles(m);
  m.run.exit = exec::ExitKind::Prompt;
  return false;
}

}  // namespace kestra::text
