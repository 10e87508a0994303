/*
 * Presents the stored program to the console as platform::ProgramLines, so the editor can step
 * through lines by number. Each look-up first checks that the text can be walked, which keeps a
 * damaged program from raising, and then unresolves references. The look-up returns the line's
 * number together with its listed text.
 */
#include "text/listed_program.h"

#include "machine/machine.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/line_text.h"
#include "text/program_store.h"

namespace kestra::text {

namespace {

constexpr std::uint16_t kLastLineNumber = 0xFFFF;

// Runs between statements, from the editor, so it must not raise: the text is checked first.
class ListedProgram final : public platform::ProgramLines {
 public:
  explicit ListedProgram(Machine& m) : m_(m) {}

  std::optional<platform::ListedLine> atOrAfter(std::uint16_t number) override {
    if (!ready()) return std::nullopt;
    const FoundLine found = findLine(m_, number);
    if (found.kind == FindKind::AtEnd) return std::nullopt;
    return listed(found.pos);
  }

  std::optional<platform::ListedLine> before(std::uint16_t number) override {
    if (!ready()) return std::nullopt;
    std::optional<std::uint16_t> last;
    // Walks every line and keeps the position of the last one whose number is below `number`.
    forEachLine(m_, [&](const StoredLine& line) {
      if (line.number < number) last = line.pos;
    });
    if (!last) return std::nullopt;
    return listed(*last);
  }

  std::optional<platform::ListedLine> after(std::uint16_t number) override {
    if (number == kLastLineNumber) return std::nullopt;
    return atOrAfter(static_cast<std::uint16_t>(number + 1));
  }

 private:
  bool ready() {
    // The walkability check comes before undoResolvedReferences, so that nothing past this point
    // can raise on a damaged text.
    if (!programWalkable(m_)) return false;
    undoResolvedReferences(m_);
    return true;
  }
  platform::ListedLine listed(std::uint16_t pos) { return {lineNumberAt(m_, pos), listedText(m_, pos)}; }

  Machine& m_;
};

}  // namespace

std::unique_ptr<platform::ProgramLines> makeListedProgram(Machine& m) { return std::make_unique<ListedProgram>(m); }

}  // namespace kestra::text
