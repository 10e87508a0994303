// The printer: where `lprint`, `llist` and the other printer output goes. The device is named by
// the environment variable KESTRA_PRINTER: a file path (appended to), or `|command` (bytes go to
// the command's standard input). Without it, output is appended to ./kestra-printer.txt.
#pragma once
#include <cstdint>
#include <string>

namespace kestra::platform {

constexpr const char* kPrinterVariable = "KESTRA_PRINTER";
constexpr const char* kDefaultPrinterFile = "kestra-printer.txt";

/// Sends one byte to the device, opening it first when it is closed. Returns false when the device
/// cannot be opened or written.
[[nodiscard]] bool printerSend(std::uint8_t c);
/// Sends buffered bytes to the device.
void printerFlush();
/// Closes the device; the next byte opens it again from `target`, or from KESTRA_PRINTER when
/// `target` is empty.
void resetPrinter(const std::string& target = "");

}  // namespace kestra::platform
