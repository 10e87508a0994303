#include "files/rewrite_prompt.h"

#include "machine/channels.h"
#include "machine/exit.h"
#include "machine/machine.h"
#include "platform/console.h"

namespace kestra::files {

namespace {
/// The editor's cursor-left code: the cursor comes back to one column after the prompt.
constexpr std::uint8_t kCursorLeft = 19;
}  // namespace

bool confirmRewrite(Machine& m) {
  exec::putString(m, "Rewrite?(Y/N)   ");
  exec::putChar(m, kCursorLeft);
  exec::putChar(m, kCursorLeft);
  for (;;) {
    const int key = m.console->readKey(true);
    if (key == platform::kEndOfInput) exitInterpreter(0);
    const int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    if (upper != 'Y' && upper != 'N') continue;  // another key would beep; the speaker is silent
    exec::putChar(m, static_cast<std::uint8_t>(key));
    if (upper == 'Y') {
      exec::newLineIfNeeded(m);
      return true;
    }
    exec::newLine(m);
    exec::putString(m, "Canceled.");
    return false;
  }
}

}  // namespace kestra::files
