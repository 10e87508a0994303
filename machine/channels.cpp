#include "machine/channels.h"

#include <cstdio>

#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/printer.h"

namespace kestra::exec {

namespace {

/// Writes one byte to the file of output channel `channel`; a failed write closes the file, takes
/// the channel out of the output mask and of `statementMask` (the mask of the statement that
/// chose the file), and raises "Disk error" (or "Disk full"). The bytes already written stay.
void putToFile(Machine& m, DataFile& f, std::uint8_t channel, std::uint8_t& statementMask, std::uint8_t c) {
  const platform::HostFile::Transfer t = f.host.write(std::span(&c, 1));
  if (t.error == platform::HostError::None) return;
  FileState::close(f);
  const auto others = static_cast<std::uint8_t>(~channel);
  m.outputMask &= others;
  statementMask &= others;
  raise(t.error == platform::HostError::DiskFull ? Msg::DiskFull : Msg::DiskError);
}

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kTabStop = 8;

void sendToPrinter(std::uint8_t c) {
  if (!platform::printerSend(c)) raise(Msg::DiskError);
}


void putToCapture(Machine& m, std::uint8_t c) {
  TextCapture& t = m.capture;
  if (t.count >= t.limit) raise(Msg::Overflow);
  t.bytes[t.count++] = c;
}

/// Every channel of the mask but the screen, which takes whole strings at once.
void putOffScreen(Machine& m, std::uint8_t c) {
  if (m.outputMask & kChannelPrinter) putToPrinter(m, c);
  if (m.outputMask & kChannelPrintFile) putToFile(m, m.files.printRedirect, kChannelPrintFile, m.printMask, c);
  if (m.outputMask & kChannelLprintFile) putToFile(m, m.files.lprintRedirect, kChannelLprintFile, m.lprintMask, c);
  if (m.outputMask & kChannelFile) {
    // `print #` takes its file for one statement only: there is no lasting mask to clear.
    std::uint8_t statementMask = kChannelFile;
    putToFile(m, m.files.numbered[m.files.printTarget], kChannelFile, statementMask, c);
  }
  if (m.outputMask & kChannelCapture) putToCapture(m, c);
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
