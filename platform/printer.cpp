/*
 * Keeps one printer device for the whole process and opens it only when a byte must go out.
 * printerSend opens it on demand and writes with fputc; a failed write closes it, so the next byte
 * tries to open it again. resetPrinter closes it and stores the target that the next open uses in
 * place of the environment.
 */
#include "platform/printer.h"

#include <cstdio>
#include <optional>

#include "platform/host_files.h"

namespace kestra::platform {

namespace {


// The open device: a file appended to, or a pipe into a command.
struct Device {
  std::FILE* stream = nullptr;
  bool pipe = false;
  std::string target;  // empty: from the environment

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
    // A name starting with '|' runs the rest of it as a command through popen; any other name,
    // even an empty one, is passed to fopen as a file name.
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

bool printerSend(std::uint8_t c) { return device().send(c); }

void printerFlush() {
  if (device().stream) std::fflush(device().stream);
}

void resetPrinter(const std::string& target) {
  Device& d = device();
  d.close();
  d.target = target;
}

}  // namespace kestra::platform
