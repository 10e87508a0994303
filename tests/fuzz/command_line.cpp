// Lines typed at the prompt, one per input line: numbered lines are stored, the others run as
// direct lines (with `run`, `poke`, `eval(`, `val(`, `decode(` and the rest), each under the
// watchdog. Lines that would reach host files, the printer or programs are passed over. Unless
// the input writes memory (`poke`, `bload`) or runs built text (`eval(`), the program text must
// stay walkable after every line.
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "fuzz_machine.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/code_walk.h"
#include "text/tokenizer.h"

namespace {

using namespace kestra;

constexpr std::size_t kMostLines = 24;

/// True when the text may change the program text behind the program store's back.
bool writesMemory(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"poke", "bload", "eval"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

/// True when the line codes to nothing that reaches the host (a line that does not code at all
/// only gives its message).
bool safeToType(const Machine& m, std::string_view line) {
  std::array<std::uint8_t, text::kCodedLineBytes> code{};
  try {
    const text::CodedLine coded = text::codeLine(line, code, m.config.wordLimit);
    return fuzz::hostSafe(std::span(code.data(), coded.size));
  } catch (const BasicError&) {
    return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialise();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Machine& m = fuzz::freshMachine();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const bool storeKept = !writesMemory(rest);
  for (std::size_t n = 0; n < kMostLines && !rest.empty(); ++n) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!safeToType(m, line)) return 0;
    fuzz::typeLine(m, line);
    if (storeKept) fuzz::require(text::programWalkable(m), "the program text cannot be walked");
  }
  return 0;
}
