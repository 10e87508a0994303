// The editor's control codes (what a Ctrl key types and what a printed control byte does) and the
// extended keys, which arrive as kExtended plus the PC keyboard scan code.
#pragma once
#include <cstdint>

namespace kestra::platform::key {

constexpr std::uint8_t kCtrlA = 0x01;  // column 0
constexpr std::uint8_t kCtrlB = 0x02;  // clear from the start of the row to the end of the window
constexpr std::uint8_t kCtrlC = 0x03;  // cancel the line
constexpr std::uint8_t kCtrlD = 0x04;  // right
constexpr std::uint8_t kCtrlE = 0x05;  // up
constexpr std::uint8_t kCtrlF = 0x06;  // after the last character of the row
constexpr std::uint8_t kCtrlG = 0x07;  // delete at the cursor
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCtrlL = 0x0C;  // clear the window
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kCtrlN = 0x0E;  // insert a row
constexpr std::uint8_t kCtrlO = 0x0F;  // insert a row
constexpr std::uint8_t kCtrlQ = 0x11;  // window top, column 0
constexpr std::uint8_t kCtrlR = 0x12;  // previous page of the program
constexpr std::uint8_t kCtrlS = 0x13;  // left
constexpr std::uint8_t kCtrlT = 0x14;  // clear back to the start of the screen line
constexpr std::uint8_t kCtrlV = 0x16;  // insert mode
constexpr std::uint8_t kCtrlW = 0x17;  // program back one line
constexpr std::uint8_t kCtrlX = 0x18;  // down
constexpr std::uint8_t kCtrlY = 0x19;  // clear to the end of the screen line
constexpr std::uint8_t kCtrlZ = 0x1A;  // program on one line
constexpr std::uint8_t kEscape = 0x1B;  // redisplay the program
constexpr std::uint8_t kCtrlBackslash = 0x1C;  // help on the word at the cursor
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;  // the terminal's Backspace key

constexpr int kExtended = 0x100;
constexpr int kF1 = kExtended | 0x3B;
constexpr int kF10 = kExtended | 0x44;
constexpr int kHome = kExtended | 0x47;
constexpr int kUp = kExtended | 0x48;
constexpr int kPageUp = kExtended | 0x49;
constexpr int kLeft = kExtended | 0x4B;
constexpr int kRight = kExtended | 0x4D;
constexpr int kEnd = kExtended | 0x4F;
constexpr int kDown = kExtended | 0x50;
constexpr int kPageDown = kExtended | 0x51;
constexpr int kInsert = kExtended | 0x52;
constexpr int kDeleteKey = kExtended | 0x53;
constexpr int kCtrlLeft = kExtended | 0x73;
constexpr int kCtrlRight = kExtended | 0x74;
constexpr int kCtrlHome = kExtended | 0x77;

/// Not a key: the terminal has changed its size.
constexpr int kResize = 0x10000;

}  // namespace kestra::platform::key

namespace kestra::platform {
/// The control code an extended key (key::kExtended plus its scan code) acts as in the editor:
/// the arrow keys move, Ins, Del, Home, PgUp and PgDn act as their Ctrl keys, any other acts as
/// Ctrl-F.
std::uint8_t editorCodeFor(int extended);
}  // namespace kestra::platform
