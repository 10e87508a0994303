#include "platform/printer.h"

#include <cstdio>
#include <optional>

#include "platform/host_files.h"

namespace kestra::platform {

namespace {

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kTabStop = 8;

// The open device: a file appended to, or a pipe into a command.
struct Device {
  std::FILE* stream = nullptr;
  bool pipe = false;
  std::string target;  // empty: from the environment
  std::uint8_t column = 0;
  bool lineOpen = false;

  ~Device() { close(); }
  void close() {
    if (!stream) return;
    if (pipe) {
      pclose(stream);
    } else {
      std::fclose(stream);
    }
    stream = nullptr;
  }
  bool open() {
    std::string name = target;
    if (name.empty()) name = environment(kPrinterVariable).value_or(kDefaultPrinterFile);
    pipe = !name.empty() && name.front() == '|';
    stream = pipe ? popen(name.c_str() + 1, "w") : std::fopen(name.c_str(), "ab");
    return stream != nullptr;
  }
  bool send(std::uint8_t c) {
    if (!stream && !open()) return false;
    if (std::fputc(c, stream) != EOF) return true;
    close();
    return false;
  }
};

Device& device() {
  static Device d;
  return d;
}

}  // namespace

bool printerPut(std::uint8_t c) {
  Device& d = device();
  d.lineOpen = true;
  switch (c) {
    case kTab: {
      const auto stop = static_cast<std::uint8_t>((d.column + kTabStop) & ~(kTabStop - 1));
      while (d.column != stop) {
        if (!d.send(' ')) return false;
        ++d.column;
      }
      return true;
    }
    case kCR:
      d.column = 0;
      d.lineOpen = false;
      break;
    case kLF:
      d.lineOpen = false;
      break;
    default:
      ++d.column;
      break;
  }
  return d.send(c);
}

std::uint8_t printerColumn() { return device().column; }
bool printerLineOpen() { return device().lineOpen; }
void setPrinterColumn(std::uint8_t column) { device().column = column; }

void printerFlush() {
  if (device().stream) std::fflush(device().stream);
}

void resetPrinter(const std::string& target) {
  Device& d = device();
  d.close();
  d.target = target;
  d.column = 0;
  d.lineOpen = false;
}

}  // namespace kestra::platform
