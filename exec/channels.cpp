/*
 * Writes characters to every channel whose bit is set in m.outputMask (the console screen, the
 * platform printer); the string, line-break, space and number helpers all go through putChar.
 */
#include "exec/channels.h"

#include <cstdio>

#include "platform/printer.h"
#include "shell/machine.h"

namespace kestra::exec {

void putChar(Machine& m, std::uint8_t c) {
  if (m.outputMask & kChannelScreen) m.console->putChar(c);
  if (m.outputMask & kChannelPrinter) platform::printerPut(c);
}

void putString(Machine& m, std::string_view text) {
  for (char c : text) putChar(m, static_cast<std::uint8_t>(c));
}

void newLine(Machine& m) {
  putChar(m, '\r');
  putChar(m, '\n');
}

void newLineIfNeeded(Machine& m) {
  if (!m.console->atLineStart()) newLine(m);
}

void putSpace(Machine& m) { putChar(m, ' '); }

void putLineNumber(Machine& m, std::uint16_t number) {
  char buf[8];
  // Right-aligns to five columns, wide enough for any 16-bit line number.
  std::snprintf(buf, sizeof buf, "%5u", static_cast<unsigned>(number));
  putString(m, buf);
}

void putDecimal(Machine& m, std::uint32_t number) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(number));
  putString(m, buf);
}

}  // namespace kestra::exec
