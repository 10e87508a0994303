/*
 * Carries the interpreter from process start to the command loop: chooses a terminal or line
 * console, wires the editor's help and program-line hooks, builds the start line from the
 * arguments, plans memory, selects the arithmetic kernel, loads and checks the constants file,
 * resets every store and prints the banner. Start-up failures print their message and leave
 * through exitInterpreter, whose ExitRequest runInterpreter catches to flush the console and
 * return the status.
 */
#include "shell/startup.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "exec/run_reset.h"
#include "exec/simple_statements.h"
#include "exec/variables.h"
#include "files/screen_selector.h"
#include "help/help_request.h"
#include "machine/channels.h"
#include "machine/constants_file.h"
#include "machine/exit.h"
#include "machine/machine.h"
#include "machine/machine_stack.h"
#include "numbers/magnitude.h"
#include "platform/break_signal.h"
#include "platform/host_files.h"
#include "platform/page_store.h"
#include "shell/command_loop.h"
#include "shell/information_options.h"
#include "text/listed_program.h"
#include "text/program_store.h"

namespace kestra {
namespace {

using constants_file::kFileName;
/// Environment variable naming the directory that stands for drive A.
constexpr const char* kDriveAVariable = "KESTRA_DRIVE_A";

/// Prints a start-up failure as the screen shows it: LF, LF, 20 blanks, the message, CR LF.
[[noreturn]] void failStartup(Machine& m, std::string_view message) {
  exec::putString(m, "\n\n                    ");
  exec::putString(m, message);
  exec::newLine(m);
  exitInterpreter(1);
}

std::uint16_t wordAt(const std::vector<unsigned char>& image, std::size_t pos) {
  // Little-endian: bytes 0x34 then 0x12 give 0x1234; the caller must keep pos + 1 inside the
  // image.
  return static_cast<std::uint16_t>(image[pos] | (image[pos + 1] << 8));
}

/// Looks for the constants file next to the program, in the installed data folder, in the current
/// directory, then on drive A.
std::optional<std::vector<unsigned char>> loadConstantsImage() {
  std::vector<std::string> places;
  const std::string own = platform::executableDirectory();
  if (!own.empty()) places.push_back(own + kFileName);
  const std::string installed = platform::installedDataDirectory();
  if (!installed.empty()) places.push_back(installed + kFileName);
  places.push_back(kFileName);
  // Drive A is tried only when its variable is set; the first readable place wins, even if its
  // contents then fail validation.
  if (auto driveA = platform::environment(kDriveAVariable)) places.push_back(*driveA + "/" + kFileName);
  for (const auto& place : places) {
    if (auto image = platform::readFileBounded(place, kConstantsBytes)) return image;
  }
  return std::nullopt;
}

std::uint32_t workSpaceBytes() {
  const auto setting = platform::environment(kWorkSpaceVariable);
  if (!setting) return kDefaultWorkSpaceBytes;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(setting->c_str(), &end, 10);
  // Text with no leading digits gives the default, text after the digits is ignored, and a number
  // above the limit is cut to kMaxWorkSpaceBytes.
  if (end == setting->c_str()) return kDefaultWorkSpaceBytes;
  return static_cast<std::uint32_t>(std::min<unsigned long long>(v, kMaxWorkSpaceBytes));
}

}  // namespace

std::string programStartLine(const std::vector<std::string_view>& args) {
  std::string tail;
  for (auto arg : args) {
    tail += ' ';
    tail += arg;
  }
  // Only the first quote or full stop matters: in ` print "a.zq"` the quote comes first and
  // nothing is added, while ` prog.zq` has `zq` (in any case) after its stop and becomes `run"
  // prog.zq`.
  const auto stop = tail.find_first_of("\".");
  if (stop != std::string::npos && tail[stop] == '.' && stop + 2 < tail.size() &&
      (tail[stop + 1] | 0x20) == 'z' && (tail[stop + 2] | 0x20) == 'q') {
    tail.insert(0, "run\"");
  }
  return tail;
}

bool constantsImageValid(const std::vector<unsigned char>& image) {
  using namespace constants_file;
  // The size is checked first so that every read at the fixed offsets below stays inside the
  // image.
  if (image.size() < kFileBytes) return false;
  return wordAt(image, kSmallPrimesEndAt) == 0 && wordAt(image, kLargePrimesEndAt) == 0 &&
         wordAt(image, kFirstPrimeAt) == 2;
}

namespace {

/// From the machine's creation to the end of input; leaves through exitInterpreter.
[[noreturn]] void interpret(Machine& m, const BuildConfig& config, int argc, char** argv) {
  m.config = config;
  m.layout = dataLayout(config);
  // A terminal console is tried only when the standard streams are terminals; the line console
  // takes over when none was made.
  if (platform::standardStreamsAreTerminals()) m.console = platform::makeTerminalConsole();
  if (!m.console) m.console = platform::makeLineConsole();
  m.shell.processTypedLine = processTypedLine;
  if (m.console->interactive()) files::fileSelector = files::offerFilesOnScreen;
  const std::unique_ptr<platform::ProgramLines> program = text::makeListedProgram(m);
  m.console->setProgramLines(program.get());
  // Ctrl-\ in the editor: help on the word at the cursor; a failed request shows nothing.
  m.console->setHelpRequest([&m](std::string_view windowText, std::size_t cursor) {
    help::requestHelp(m, help::topicAtCursor(windowText, cursor));
  });

  std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::string startLine = programStartLine(args);
  platform::installBreakHandler();

  // Memory is planned only after the console exists, so that a failure can still be printed.
  const auto plan = planMemory(config, workSpaceBytes());
  if (!plan) failStartup(m, "Give me enough memory.");
  m.plan = *plan;
  m.ems.store.setLimit(platform::configuredEmsPages());
  numbers::magnitude::selectKernel(config.digitBits, config.wordLimit);
  fillMachineStack(m);

  const auto image = loadConstantsImage();
  if (!image || !constantsImageValid(*image)) failStartup(m, "ZQCONST7.DAT is needed.");
  std::copy(image->begin(), image->end(), m.mem.at(m.plan.constantsSeg, 0));

  exec::resetVariables(m);
  exec::resetRunState(m);
  exec::setDefaultWordSettings(m);
  exec::printWordsLine(m);
  text::resetProgramStore(m);
  m.outputMask = exec::kChannelScreen;
  exec::setDefaultWordSettings(m);

  // startLine is empty only without arguments, since each argument adds a leading blank.
  if (startLine.empty()) {
    exec::putChar(m, '\r');
    exec::putString(m, "Usable text area  = ");
    char buf[8];
    // %5u right-aligns in five places, so 4096 prints as " 4096".
    std::snprintf(buf, sizeof buf, "%5u", static_cast<unsigned>(text::freeTextBytes(m)));
    exec::putString(m, buf);
    exec::putString(m, " bytes");
    exec::newLine(m);
    commandLoop(m, std::nullopt);
  } else {
    commandLoop(m, startLine);
  }
  exitInterpreter(0);
}

}  // namespace

int runInterpreter(const BuildConfig& config, int argc, char** argv) {
  // `--help` and `--version` are answered before any Machine exists, so no console is opened.
  if (const auto answer = informationAnswer(config, {argv + 1, argv + argc})) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  auto machine = std::make_unique<Machine>();
  try {
    // interpret never returns; every way out is an ExitRequest, caught here to flush the console
    // and return the status.
    interpret(*machine, config, argc, argv);
  } catch (const ExitRequest& request) {
    if (machine->console) machine->console->flush();
    return request.status;
  }
}

}  // namespace kestra
