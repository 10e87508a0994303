// The output channel layer: every character the interpreter prints goes through here to the
// screen, the printer or the redirect files, as the output mask says.
#pragma once
#include <cstdint>
#include <string_view>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

constexpr std::uint8_t kChannelScreen = 1;
constexpr std::uint8_t kChannelPrinter = 2;
constexpr std::uint8_t kChannelPrintFile = 4;   // the redirect file of `print =`
constexpr std::uint8_t kChannelLprintFile = 8;  // the redirect file of `lprint =`
constexpr std::uint8_t kChannelFile = 16;  // the numbered data file of `print #`
constexpr std::uint8_t kChannelCapture = 32;  // m.capture: raises "Overflow" past its limit

/// Writes one character to every channel of the output mask, in the order screen, printer, print
/// and lprint redirect files, numbered file. Raises "Disk error" when the printer cannot be opened
/// or written; a file that cannot be written is closed and its channel taken out of the output
/// mask (and of the print or lprint mask) before "Disk error" or "Disk full" is raised.
void putChar(Machine& m, std::uint8_t c);
/// Writes the bytes of `text`.
void putString(Machine& m, std::string_view text);
/// CR LF.
void newLine(Machine& m);
/// CR LF unless the cursor is at the start of an empty line.
void newLineIfNeeded(Machine& m);
void putSpace(Machine& m);
/// A line number right-aligned in 5 columns.
void putLineNumber(Machine& m, std::uint16_t number);
/// Writes one character to the printer alone, whatever the mask, as the printer writer does: TAB
/// expands to blanks up to the next column that is a multiple of 8, CR returns the column to 0 and
/// closes the line, LF closes the line, anything else advances the column (8-bit). Raises
/// "Disk error" when the printer cannot be opened or written.
void putToPrinter(Machine& m, std::uint8_t c);
/// Ends the printer's line with CR LF if one is open. Raises "Disk error" as putChar.
void endPrinterLine(Machine& m);
/// A number in plain decimal, no blanks.
void putDecimal(Machine& m, std::uint32_t number);

}  // namespace kestra::exec
