#include "shell/command_loop.h"

#include "exec/channels.h"
#include "shell/machine.h"

namespace kestra {

void commandLoop(Machine& m, std::optional<std::string> firstLine) {
  bool prompt = !firstLine.has_value();
  for (;;) {
    if (prompt) {
      exec::newLineIfNeeded(m);
      exec::putString(m, "OK ");
      exec::newLine(m);
    }
    std::optional<std::string> line = firstLine ? std::move(firstLine) : m.console->readLine();
    firstLine.reset();
    if (!line) return;
    prompt = false;
  }
}

}  // namespace kestra
