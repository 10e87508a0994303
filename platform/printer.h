// The printer: where `lprint`, `llist` and the other printer output goes. The device is named by
// the environment variable KESTRA_PRINTER: a file path (appended to), or `|command` (bytes go to
// the command's standard input). Without it, output is appended to ./kestra-printer.txt.
// The device also keeps the printer writer's column and line-open flag.
#pragma once
#include <cstdint>
#include <string>

namespace kestra::platform {

constexpr const char* kPrinterVariable = "KESTRA_PRINTER";
constexpr const char* kDefaultPrinterFile = "kestra-printer.txt";

/// Writes one byte the way the printer writer does: TAB expands to blanks up to the next column
/// that is a multiple of 8, CR returns the column to 0 and closes the line, LF closes the line,
/// anything else advances the column (8-bit). Returns false when the device cannot be opened or
/// written.
[[nodiscard]] bool printerPut(std::uint8_t c);
/// Printer column (0..255) and whether a line has been started and not yet ended.
std::uint8_t printerColumn();
bool printerLineOpen();
/// Sets the column as `locate` does for the printer (the caller sends CR and the blanks).
void setPrinterColumn(std::uint8_t column);
/// Sends buffered bytes to the device.
void printerFlush();
/// Closes the device and forgets the column; the next byte opens it again from `target`, or
/// from KESTRA_PRINTER when `target` is empty.
void resetPrinter(const std::string& target = "");

}  // namespace kestra::platform
