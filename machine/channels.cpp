#include "machine/channels.h"

#include <cstdio>

#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/printer.h"

namespace kestra::exec {

namespace {

/// Writes one byte to the numbered file of `print #`; a failed write closes the file, takes the
/// channel out of the mask and raises "Disk error" (or "Disk full").
void putToDataFile(Machine& m, std::uint8_t c) {
  const std::size_t n = m.files.printTarget;
  const platform::HostFile::Transfer t = m.files.numbered[n].host.write(std::span(&c, 1));
  if (t.error == platform::HostError::None) return;
  m.files.closeNumbered(n);
  m.outputMask &= static_cast<std::uint8_t>(~kChannelFile);
  raise(t.error == platform::HostError::DiskFull ? Msg::DiskFull : Msg::DiskError);
}

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kTabStop = 8;

void sendToPrinter(std::uint8_t c) {
  if (!platform::printerSend(c)) raise(Msg::DiskError);
}


/// Every channel of the mask but the screen, which takes whole strings at once.
void putOffScreen(Machine& m, std::uint8_t c) {
  if (m.outputMask & kChannelPrinter) putToPrinter(m, c);
  if (m.outputMask & kChannelFile) putToDataFile(m, c);
}

}  // namespace

void putToPrinter(Machine& m, std::uint8_t c) {
  PrinterState& p = m.printer;
  p.lineOpen = true;
  switch (c) {
    case kTab: {
      const auto stop = static_cast<std::uint8_t>((p.column + kTabStop) & ~(kTabStop - 1));
      while (p.column != stop) {
        sendToPrinter(' ');
        ++p.column;
      }
      return;
    }
    case kCR:
      p.column = 0;
      p.lineOpen = false;
      break;
    case kLF:
      p.lineOpen = false;
      break;
    default:
      ++p.column;
      break;
  }
  sendToPrinter(c);
}

void putChar(Machine& m, std::uint8_t c) {
  if (m.outputMask & kChannelScreen) m.console->putChar(c);
  putOffScreen(m, c);
}

void putString(Machine& m, std::string_view text) {
  if (m.outputMask & kChannelScreen) m.console->putText(text);
  if ((m.outputMask & ~kChannelScreen) == 0) return;
  for (char c : text) putOffScreen(m, static_cast<std::uint8_t>(c));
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
  std::snprintf(buf, sizeof buf, "%5u", static_cast<unsigned>(number));
  putString(m, buf);
}

void endPrinterLine(Machine& m) {
  if (!m.printer.lineOpen) return;
  putToPrinter(m, kCR);
  putToPrinter(m, kLF);
}

void putDecimal(Machine& m, std::uint32_t number) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(number));
  putString(m, buf);
}

}  // namespace kestra::exec
