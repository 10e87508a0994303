#include "fuzz_machine.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "exec/run_reset.h"
#include "exec/simple_statements.h"
#include "exec/variables.h"
#include "machine/channels.h"
#include "machine/memory_plan.h"
#include "machine/exit.h"
#include "platform/break_signal.h"
#include "platform/host_files.h"
#include "shell/command_loop.h"
#include "text/code.h"
#include "text/code_walk.h"
#include "unit/test_machine.h"

namespace kestra::fuzz {

namespace {

using Clock = std::chrono::steady_clock;

/// How long one typed line may run before the watchdog breaks it.
constexpr auto kLineBudget = std::chrono::milliseconds(50);
/// Expanded-memory pages a fuzzed machine may take (1 MB).
constexpr std::uint32_t kEmsPages = 64;

/// Statements behind each prefix that write host files, print or start programs.
constexpr std::uint8_t kHostTableA[] = {text::tok::kLprint, text::tok::kLlocate};
constexpr std::uint8_t kHostTableC[] = {0x81, 0x85, 0x87, 0x8A, 0x8C, 0x92, 0x98, 0xA0, 0xA1, 0xA3, 0xA5};
constexpr std::uint8_t kHostTableD[] = {0x85, 0x8F, 0x90, 0x92};
constexpr std::uint8_t kEquals = 0xD1;

std::vector<unsigned char> constantsImage;
std::atomic<std::int64_t> deadline{0};  // Clock ticks; 0 while no line runs

void watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::int64_t d = deadline.load();
    if (d != 0 && Clock::now().time_since_epoch().count() > d) platform::breakRequested.store(true);
  }
}

/// Gives up root rights for those of `nobody`, so no fuzzed name reaches a file it may not write.
void dropRoot() {
  if (geteuid() != 0) return;
  const passwd* nobody = getpwnam("nobody");
  require(nobody != nullptr, "no user nobody to run as");
  const std::filesystem::path here = std::filesystem::current_path();
  require(chown(here.c_str(), nobody->pw_uid, nobody->pw_gid) == 0, "scratch directory not handed over");
  require(setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0, "rights not given up");
}

bool contains(std::span<const std::uint8_t> set, std::uint8_t b) {
  return std::find(set.begin(), set.end(), b) != set.end();
}

}  // namespace

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

void initialise() {
  const auto image = platform::readFileBounded(KESTRA_FUZZ_CONSTANTS, kConstantsBytes);
  require(image.has_value(), "constants file missing (build the constants_file target)");
  constantsImage = *image;
  for (const char* variable : {"KESTRA_PRINTER", "KESTRA_EMS_PAGES"}) unsetenv(variable);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string variable = std::string("KESTRA_DRIVE_") + letter;
    unsetenv(variable.c_str());
  }
  char scratch[] = "/tmp/kestra-fuzz-XXXXXX";
  require(mkdtemp(scratch) != nullptr, "no scratch directory");
  std::filesystem::current_path(scratch);
  dropRoot();
  static const std::string scratchPath = scratch;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratchPath, ignored);
  });
  std::thread(watch).detach();
}

Machine& freshMachine() {
  // One machine for the process, every state part put back to its initial value for each input:
  // a new 1 MB memory per input would cost more than the input itself.
  static Machine m;
  std::memset(m.mem.at(0), 0, RealMemory::kSize);
  m.settings = {};
  m.calc = {};
  m.store = {};
  m.vars = {};
  m.run = {};
  m.shell = {};
  m.printer = {};
  m.ems = EmsState{platform::PageStore(kEmsPages)};
  m.files = {};
  testing::setUpMachine(m, kStandard32, testing::RecordingConsole::View::LineMode);
  m.shell.processTypedLine = processTypedLine;
  std::copy(constantsImage.begin(), constantsImage.end(), m.mem.at(m.plan.constantsSeg, 0));
  exec::resetVariables(m);
  exec::resetRunState(m);
  exec::setDefaultWordSettings(m);
  m.outputMask = exec::kChannelScreen;
  return m;
}

std::string typeLine(Machine& m, std::string_view line) {
  platform::breakRequested.store(false);
  deadline.store((Clock::now() + kLineBudget).time_since_epoch().count());
  try {
    processTypedLine(m, line);
  } catch (const ExitRequest&) {
    // `system` or a read past the end of the keyboard input: the session would end here.
  }
  deadline.store(0);
  platform::breakRequested.store(false);
  auto* screen = static_cast<testing::RecordingConsole*>(m.console.get());
  return std::exchange(screen->out, {});
}

bool hostSafe(std::span<const std::uint8_t> code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (contains(kHostTableA, code[i])) return false;
    if (i + 1 == code.size()) break;
    if (code[i] == text::tok::kPrint && code[i + 1] == kEquals) return false;  // `print =` a file
    if (code[i] == text::tok::kTableC && contains(kHostTableC, code[i + 1])) return false;
    if (code[i] == text::tok::kTableD && contains(kHostTableD, code[i + 1])) return false;
  }
  return true;
}

bool programHostSafe(Machine& m) {
  bool safe = true;
  try {
    text::forEachLine(m, [&](const text::StoredLine& line) { safe = safe && hostSafe(text::lineBytes(m, line)); });
  } catch (const BasicError&) {
    return false;
  }
  return safe;
}

void writeScratchFile(const char* name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  require(out.good(), "scratch file not written");
}

std::vector<std::uint8_t> textArea(Machine& m) { return {m.data(m.layout.textStart), m.data(m.store.textEnd)}; }

}  // namespace kestra::fuzz
