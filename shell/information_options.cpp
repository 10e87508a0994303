/*
 * Builds the program name from the build's digit width and size switch, and the text answered for
 * `--help` or `--version` when it is the only argument.
 */
#include "shell/information_options.h"

namespace kestra {

std::string_view programName(const BuildConfig& config) {
  // Example: 16-bit digits in the large build give kestra16x; any other digit width counts as the
  // 32-bit family.
  if (config.digitBits == 16) return config.large() ? "kestra16x" : "kestra16";
  return config.large() ? "kestra32x" : "kestra32";
}

std::optional<std::string> informationAnswer(const BuildConfig& config, const std::vector<std::string_view>& args) {
  // Two arguments, such as `--help --version`, answer nothing, so the whole command line reaches
  // the interpreter as its first line.
  if (args.size() != 1) return std::nullopt;
  const std::string name(programName(config));
  if (args[0] == "--version") return name + " (kestra) " KESTRA_VERSION "\n";
  if (args[0] != "--help") return std::nullopt;
  return "Usage: " + name + " [PROGRAM.zq | STATEMENTS]\n" +
         "An interactive BASIC for number theory and exact computation, with integers of up to " +
         std::to_string(config.wordLimit) + " 16-bit words.\n"
         "Without arguments it starts at its prompt. A first argument naming a .zq program file loads\n"
         "and runs it; any other arguments are taken as the first line typed.\n"
         "In a terminal it edits on the full screen; otherwise it reads lines from standard input.\n"
         "Type `help` at the prompt for the list of keywords, `help \"print\"` for one of them.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Settings: KESTRA_WORKSPACE, KESTRA_PRINTER, KESTRA_HELP and the others in kestra(1).\n";
}

}  // namespace kestra
