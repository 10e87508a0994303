// The console: the one interface between the interpreter's screen output and line input and the
// host. Line mode serves scripts, pipes and tests; the full-screen terminal backend sits behind the
// same interface.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestra::platform {

/// A key read with `readKey`: a byte, or one of these for no key / end of input.
constexpr int kNoKey = -1;
constexpr int kEndOfInput = -2;

class Console {
 public:
  virtual ~Console() = default;
  /// Writes one character as the screen writer would (control codes act, others print).
  virtual void putChar(std::uint8_t c) = 0;
  /// Writes `text` as successive putChar calls would.
  virtual void putText(std::string_view text) {
    for (char c : text) putChar(static_cast<std::uint8_t>(c));
  }
  /// Column of the cursor, 0-based.
  virtual int column() const = 0;
  /// True when the cursor is at column 0 of a line that holds nothing yet.
  virtual bool atLineStart() const = 0;
  /// Reads one line as Enter captures it from the screen (line end and trailing blanks removed);
  /// nothing at the end of input.
  virtual std::optional<std::string> readLine() = 0;
  /// Reads one key: a byte (Enter is 13), kNoKey when `wait` is false and none is waiting, or
  /// kEndOfInput.
  virtual int readKey(bool wait) = 0;
  /// Looks for a waiting pause (Ctrl-S) or abort (Ctrl-C) key without taking other keys.
  virtual int peekControlKey() = 0;
  /// Pushes buffered output to the host.
  virtual void flush() = 0;
  /// Hands the terminal to a child process (`doscmd`): true when the child may read the keyboard
  /// (a terminal backend leaves its screen mode), false in line mode, where the child's input is
  /// the null device so that it cannot read the script.
  virtual bool suspendForChild() {
    flush();
    return false;
  }
  /// Takes the terminal back after the child has ended.
  virtual void resumeAfterChild() {}
  /// Screen columns and rows (the last row is the key-label bar).
  virtual int columns() const = 0;
  virtual int rows() const = 0;
  /// Longest line the editor accepts.
  int longestLine() const { return 5 * columns() - 1; }
};

/// The line-mode console over standard input and output.
std::unique_ptr<Console> makeLineConsole();

}  // namespace kestra::platform
