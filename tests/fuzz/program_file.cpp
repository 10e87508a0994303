// Program files, coded or text, placed as `load` and `append` place them over a program in
// memory. A file that loads leaves a program every line of which can be walked and listed; a
// refused coded file, or a text file without room, leaves the program in memory as it was.
#include <vector>

#include "files/program_loader.h"
#include "fuzz_machine.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/line_text.h"

namespace {

using namespace kestra;

constexpr const char* kProgram[] = {
    "10 *start: print \"hello\"; 1234567890123456789012345",
    "20 for i=1 to 3: if i=2 then 40 else rem no",
    "30 a$=\"x\"+\"y\": gosub *start",
    "40 next: goto 10",
};

void listEveryLine(Machine& m) {
  fuzz::require(text::programWalkable(m), "a loaded program cannot be walked");
  text::forEachLine(m, [&](const text::StoredLine& line) { text::listedText(m, line.pos); });
}

/// The loader's last step, over the program in memory.
void place(Machine& m, std::span<const std::uint8_t> file) {
  text::undoAllCaches(m);
  const std::vector<std::uint8_t> before = fuzz::textArea(m);
  std::vector<std::uint8_t> bytes(file.begin(), file.end());
  switch (files::placeProgramFile(m, bytes, m.layout.textStart)) {
    case files::LoadOutcome::Success:
    case files::LoadOutcome::BadProgram:
      listEveryLine(m);
      break;
    default:
      fuzz::require(fuzz::textArea(m) == before, "a refused file changed the program");
      break;
  }
}

/// The whole `append` command, renumbering included, from the file P.ZQ.
void append(Machine& m, std::span<const std::uint8_t> file) {
  fuzz::writeScratchFile("P.ZQ", file);
  const std::vector<std::uint8_t> before = fuzz::textArea(m);
  const std::string shown = fuzz::typeLine(m, "append \"P\"");
  const bool coded = !file.empty() && file.back() == 0;
  if (coded && shown.find("Illegal program") != std::string::npos) {
    fuzz::require(fuzz::textArea(m) == before, "a refused coded file changed the program");
  }
  listEveryLine(m);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialise();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto withProgram = [] {
    Machine& m = fuzz::freshMachine();
    for (const char* line : kProgram) fuzz::typeLine(m, line);
    return &m;
  };
  place(*withProgram(), {data, size});
  append(*withProgram(), {data, size});
  return 0;
}
