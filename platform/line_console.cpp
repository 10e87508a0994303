// Line mode: stdin lines are the captured screen lines, screen output goes to stdout with the
// cursor column tracked as on an 80 x 25 screen.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/break_signal.h"
#include "platform/console.h"

namespace kestra::platform {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCarriageReturn = 0x0D;

class LineConsole final : public Console {
 public:
  LineConsole() { std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16); }
  ~LineConsole() override { std::fflush(stdout); }

  void putChar(std::uint8_t c) override {
    if (c == kLineFeed) {
      std::fputc('\n', stdout);
      lineHasText_ = false;
      // On the screen LF moves down without returning; a CR always comes with it in practice.
      if (row_ + 1 < window_.end) ++row_;
      return;
    }
    if (c == kFormFeed) {
      column_ = 0;
      row_ = window_.top;
      return;
    }
    if (c == kCarriageReturn) {
      column_ = 0;
      return;
    }
    if (c == kTab) {
      const int stop = (column_ / 8 + 1) * 8;
      if (stop >= kColumns) {
        putChar(kCarriageReturn);
        putChar(kLineFeed);
        return;
      }
      while (column_ < stop) printable(' ');
      return;
    }
    if (!isPrintable(c)) return;  // other control codes act only on the screen
    printable(c);
  }

  void putText(std::string_view text) override {
    std::size_t i = 0;
    while (i < text.size()) {
      // Runs of printable characters go out in one write; control codes take the slow path.
      std::size_t run = i;
      while (run < text.size() && isPrintable(static_cast<std::uint8_t>(text[run]))) ++run;
      if (run > i) {
        std::fwrite(text.data() + i, 1, run - i, stdout);
        advance(static_cast<int>(run - i));
        lineHasText_ = true;
        i = run;
      } else {
        putChar(static_cast<std::uint8_t>(text[i++]));
      }
    }
  }

  int column() const override { return column_; }
  int row() const override { return row_; }
  bool atLineStart() const override { return column_ == 0 && !lineHasText_; }

  LineRead readLine(LineReader /*reader*/) override {
    std::fflush(stdout);
    LineRead read;
    int c;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
      any = true;
      if (c == '\n') break;
      read.text.push_back(static_cast<char>(c));
    }
    if (!any) return {LineEnd::EndOfInput, {}};
    breakRequested.store(false);  // an interrupt while the line was awaited stops nothing it runs
    std::string& line = read.text;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return read;
  }

  int readKey(bool /*wait*/) override {
    std::fflush(stdout);
    const int c = std::fgetc(stdin);
    if (c == EOF) return kEndOfInput;
    return c == '\n' ? kCarriageReturn : c;
  }

  int peekControlKey() override { return kNoKey; }
  void flush() override { std::fflush(stdout); }
  int columns() const override { return kColumns; }
  int rows() const override { return kRows; }

  void setTextAttribute(std::uint8_t) override {}
  void moveCursor(int column, int row) override {
    column_ = column;
    row_ = row;
  }
  ScreenWindow window() const override { return window_; }
  void setWindow(ScreenWindow window) override {
    window_ = window;
    row_ = std::clamp(row_, window_.top, window_.end - 1);
  }

 private:
  static bool isPrintable(std::uint8_t c) { return c >= 0x20 && c != 0x7F; }
  void printable(std::uint8_t c) {
    std::fputc(c, stdout);
    lineHasText_ = true;
    advance(1);
  }
  /// Moves the tracked cursor as `count` printed characters would: it wraps on the screen, while
  /// stdout keeps one line.
  void advance(int count) {
    column_ += count;
    row_ = std::min(row_ + column_ / kColumns, window_.end - 1);
    column_ %= kColumns;
  }

  int column_ = 0;
  int row_ = 0;
  bool lineHasText_ = false;
  ScreenWindow window_{0, kRows - 1, true};
};

}  // namespace

std::unique_ptr<Console> makeLineConsole() { return std::make_unique<LineConsole>(); }

}  // namespace kestra::platform
