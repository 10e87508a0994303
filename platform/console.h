// The console: the one interface between the interpreter's screen output and line input and the
// host. Line mode serves scripts, pipes and tests; the full-screen screen console serves a terminal.
// The interpreter does not know which one it talks to.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/function_keys.h"

namespace kestra::platform {

/// A key read with `readKey`: a byte, or one of these for no key / end of input.
constexpr int kNoKey = -1;
constexpr int kEndOfInput = -2;

/// How a line read ended.
enum class LineEnd : std::uint8_t {
  Entered,     // Enter: `text` holds the captured line
  Cancelled,   // Ctrl-C or PgDn
  EndOfInput,  // nothing more will come (line mode)
};

struct LineRead {
  LineEnd end = LineEnd::Entered;
  std::string text;
};

/// Who reads a line: only the command loop's read gives the program-scrolling keys their action.
enum class LineReader : std::uint8_t { CommandLoop, Statement };

/// The scrolling window: rows `top` up to but not including `end`, and whether the key-label bar
/// holds the last screen row.
struct ScreenWindow {
  int top = 0;
  int end = 0;
  bool keyBar = true;
  bool operator==(const ScreenWindow&) const = default;
};

/// What the screen shows, as a frozen work space keeps it: the cells row by row as a character
/// byte and an attribute byte each (none in line mode, which has no screen), the cursor, the
/// window with the key-label bar, and the attribute that printed characters take.
struct ScreenImage {
  int columns = 0;
  int rows = 0;
  std::vector<std::uint8_t> cells;
  int cursorColumn = 0;
  int cursorRow = 0;
  ScreenWindow window;
  std::uint8_t textAttribute = 0x07;
  /// Bytes of `cells` for a screen of this geometry.
  std::size_t cellBytes() const { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 2; }
};

/// One stored program line as the lister shows it.
struct ListedLine {
  std::uint16_t number = 0;
  std::string text;
};

/// What the program-scrolling keys read: the stored program, listed.
class ProgramLines {
 public:
  virtual ~ProgramLines() = default;
  /// The first line numbered `number` or more.
  virtual std::optional<ListedLine> atOrAfter(std::uint16_t number) = 0;
  /// The line before the first line numbered `number` or more.
  virtual std::optional<ListedLine> before(std::uint16_t number) = 0;
  /// The first line numbered more than `number`.
  virtual std::optional<ListedLine> after(std::uint16_t number) = 0;
};

/// Asks for help on the word at the cursor (Ctrl-\ in the editor), given the window's characters
/// in reading order (NULs as blanks) and the cursor's index in them; failures are its own business.
using HelpRequest = std::function<void(std::string_view windowText, std::size_t cursor)>;

class Console {
 public:
  virtual ~Console() = default;
  /// Writes one character as the screen writer would (control codes act, others print).
  virtual void putChar(std::uint8_t c) = 0;
  /// Writes `text` as successive putChar calls would.
  virtual void putText(std::string_view text) {
    for (char c : text) putChar(static_cast<std::uint8_t>(c));
  }
  /// Column and row of the cursor, 0-based; the row counts screen rows from the top.
  virtual int column() const = 0;
  virtual int row() const = 0;
  /// True when the cursor is at column 0 of a line that holds nothing yet.
  virtual bool atLineStart() const = 0;
  /// Reads one line as Enter captures it from the screen (trailing blanks removed). A line longer
  /// than `longestLine` is one the editor refuses: the reader reports "Line too long".
  virtual LineRead readLine(LineReader reader) = 0;
  /// Reads one key: a byte (Enter is 13), kNoKey when `wait` is false and none is waiting, or
  /// kEndOfInput.
  virtual int readKey(bool wait) = 0;
  /// Looks for a waiting pause (Ctrl-S) or abort (Ctrl-C) key without taking other keys.
  virtual int peekControlKey() = 0;
  /// Drops the keys typed ahead.
  virtual void flushKeys() {}
  /// Pushes buffered output to the host.
  virtual void flush() = 0;
  /// Screen columns and rows (the last row is the key-label bar's).
  virtual int columns() const = 0;
  virtual int rows() const = 0;
  /// Longest line the editor accepts: five rows, the last with an empty last cell.
  std::size_t longestLine() const { return static_cast<std::size_t>(5 * columns() - 1); }

  /// The attribute byte that printed characters take (PC text-mode colours, 7 at start).
  virtual void setTextAttribute(std::uint8_t attribute) = 0;
  /// Moves the cursor; the caller keeps it inside the window.
  virtual void moveCursor(int column, int row) = 0;
  virtual ScreenWindow window() const = 0;
  /// Sets the window, moves the cursor into it and draws or removes the key-label bar.
  virtual void setWindow(ScreenWindow window) = 0;
  /// Swaps the foreground and background colours of `count` cells from (column, row): a highlight
  /// that a second call takes away. Nothing in line mode.
  virtual void invertCells(int /*column*/, int /*row*/, int /*count*/) {}
  /// Lists the program again from the lowest row that shows a line number (Ctrl-C at the prompt).
  virtual void redisplay() {}
  /// True when the console is the full-screen terminal: a program run meanwhile may read the
  /// keyboard. In line mode standard input belongs to the script.
  virtual bool interactive() const { return false; }
  /// The screen as it stands (line mode: the geometry, the tracked cursor and the window).
  virtual ScreenImage screenImage() const {
    ScreenImage image;
    image.columns = columns();
    image.rows = rows();
    image.cursorColumn = column();
    image.cursorRow = row();
    image.window = window();
    return image;
  }
  /// Shows `image` again in the running geometry: cells cropped or padded, the window and the
  /// cursor kept inside the screen, the key-label bar drawn from the running strings. Line mode
  /// takes the window alone: its output goes on where standard output stands.
  virtual void restoreScreen(const ScreenImage& image) { setWindow(image.window); }
  /// Hands the terminal to another program: leaves the editor's modes and shows the terminal as
  /// the user's shell left it. Output written so far is pushed out first.
  virtual void suspend() { flush(); }
  /// Takes the terminal back after `suspend`: the editor's modes again, the screen redrawn.
  virtual void resume() {}

  /// The function-key strings that F1-F10 type and the key-label bar shows.
  const FunctionKeys& functionKeys() const { return keys_; }
  /// Replaces the string of key `index` (0 for F1) and redraws the key-label bar.
  void setFunctionKey(int index, const FunctionKeyString& text) {
    keys_[static_cast<std::size_t>(index)] = text;
    functionKeysChanged();
  }

  /// Where the program-scrolling keys read the program from (none: they do nothing).
  void setProgramLines(ProgramLines* lines) { programLines_ = lines; }
  /// What Ctrl-\ calls (none: it does nothing).
  void setHelpRequest(HelpRequest request) { helpRequest_ = std::move(request); }

 protected:
  virtual void functionKeysChanged() {}
  FunctionKeys keys_ = defaultFunctionKeys();
  ProgramLines* programLines_ = nullptr;
  HelpRequest helpRequest_;
};

/// The line-mode console over standard input and output.
std::unique_ptr<Console> makeLineConsole();
/// True when standard input and output are both terminals.
bool standardStreamsAreTerminals();
/// The full-screen console on the terminal of standard input and output; null, after a one-line
/// notice on standard error, when the terminal cannot be set up.
std::unique_ptr<Console> makeTerminalConsole();

}  // namespace kestra::platform
