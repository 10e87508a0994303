/*
 * Runs a full-screen viewer over a list of lines: a loop draws the visible rows and a status line,
 * reads one key and acts on it until a leaving key. top_, the first shown line, stays between 0
 * and lastTop after every move. Search keeps its word and its last match, so n continues from
 * there, wrapping round through findLine.
 */
#include "help/viewer/pager.h"

#include <algorithm>

#include "platform/raw_terminal.h"

namespace kestra::help {
namespace {

using platform::Key;
using platform::KeyKind;

constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kClearLine = "\x1b[K";
constexpr std::string_view kReverse = "\x1b[7m";
constexpr std::string_view kPlain = "\x1b[0m";

// Only A to Z change; both sides of every match pass through it to ignore case.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return out;
}

/// What a line may put on the screen: bytes below blank (escape sequences) become '?'.
std::string screenText(std::string_view line, int columns) {
  std::string out(line.substr(0, static_cast<std::size_t>(std::max(columns, 0))));
  for (char& c : out) {
    // Control bytes and DEL become '?', so page text can never move the cursor.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

class Pager {
 public:
  Pager(const std::vector<std::string>& lines, std::string_view name) : lines_(lines), name_(name) {}

  void run() {
    for (;;) {
      draw();
      const Key key = term_.readKey();
      if (!handle(key)) return;
    }
  }

 private:
  // The last row holds the status line; one body row always remains.
  int bodyRows() const { return std::max(term_.rows() - 1, 1); }
  std::size_t lastTop() const {
    const auto body = static_cast<std::size_t>(bodyRows());
    return lines_.size() > body ? lines_.size() - body : 0;
  }
  void moveBy(long rows) {
    // Signed, so moving up past the start clamps to 0 rather than wrapping.
    const long top = static_cast<long>(top_) + rows;
    top_ = static_cast<std::size_t>(std::clamp(top, 0L, static_cast<long>(lastTop())));
  }

  /// Acts on one key; false when the user leaves.
  bool handle(const Key& key) {
    // A message such as Not found lasts for just the next draw.
    status_.clear();
    const long page = bodyRows();
    switch (key.kind) {
      case KeyKind::Escape:
      case KeyKind::Interrupt:
      case KeyKind::Closed: return false;
      case KeyKind::Up: moveBy(-1); break;
      case KeyKind::Down:
      case KeyKind::Enter: moveBy(1); break;
      case KeyKind::PageUp: moveBy(-page); break;
      case KeyKind::PageDown: moveBy(page); break;
      case KeyKind::Home: top_ = 0; break;
      case KeyKind::End: top_ = lastTop(); break;
      case KeyKind::Char:
        switch (key.ch) {
          case 'q':
          case 'Q': return false;
          case ' ': moveBy(page); break;
          case 'b': moveBy(-page); break;
          case 'k': moveBy(-1); break;
          case 'j': moveBy(1); break;
          case 'g': top_ = 0; break;
          case 'G': top_ = lastTop(); break;
          case '/': askAndSearch(); break;
          case 'n': searchNext(); break;
          default: break;
        }
        break;
      default: break;
    }
    return true;
  }

  // ESC, interrupt, a closed input or an empty word keep any earlier search. The search starts at
  // the top row, so a match shown there is found first.
  void askAndSearch() {
    std::string word;
    for (;;) {
      drawStatus("/" + word);
      const Key key = term_.readKey();
      if (key.kind == KeyKind::Enter) break;
      if (key.kind == KeyKind::Escape || key.kind == KeyKind::Interrupt || key.kind == KeyKind::Closed) return;
      if (key.kind == KeyKind::Backspace && !word.empty()) word.pop_back();
      if (key.kind == KeyKind::Char && static_cast<unsigned char>(key.ch) >= 0x20) word.push_back(key.ch);
    }
    if (word.empty()) return;
    searchWord_ = word;
    matchLine_ = top_;
    goToMatch(top_);
  }

  void searchNext() {
    if (searchWord_.empty()) return;
    goToMatch(matchLine_ + 1);
  }

  void goToMatch(std::size_t from) {
    if (lines_.empty()) return;
    const std::size_t start = from % lines_.size();
    const std::size_t hit = findLine(lines_, searchWord_, start);
    // findLine returns its start when nothing matches, so that line is checked again to tell a hit
    // from none.
    if (lowerAscii(lines_[hit]).find(lowerAscii(searchWord_)) == std::string::npos) {
      status_ = "Not found: " + searchWord_;
      return;
    }
    matchLine_ = hit;
    // A match on the last page only scrolls to the bottom, not to the top row.
    top_ = std::min(hit, lastTop());
  }

  void draw() {
    std::string out(kHome);
    const int columns = term_.columns();
    const auto body = static_cast<std::size_t>(bodyRows());
    for (std::size_t row = 0; row < body; ++row) {
      const std::size_t i = top_ + row;
      if (i < lines_.size()) out += screenText(lines_[i], columns);
      // Rows past the text end are still cleared of what an earlier view left.
      out += kClearLine;
      out += "\r\n";
    }
    term_.write(out);
    const std::size_t last = std::min(top_ + body, lines_.size());
    std::string status = status_;
    if (status.empty()) {
      status = std::string(name_) + "  lines " + std::to_string(lines_.empty() ? 0 : top_ + 1) + "-" +
               std::to_string(last) + " of " + std::to_string(lines_.size()) +
               "   arrows PgUp PgDn  / search  n next  q leave";
    }
    drawStatus(status);
  }

  void drawStatus(const std::string& text) {
    std::string out = "\x1b[" + std::to_string(term_.rows()) + ";1H";
    out += kReverse;
    out += screenText(text, term_.columns() - 1);
    out += kPlain;
    out += kClearLine;
    term_.write(out);
  }

  const std::vector<std::string>& lines_;
  std::string_view name_;
  platform::RawTerminal term_;
  std::size_t top_ = 0;
  std::string searchWord_;
  std::size_t matchLine_ = 0;
  std::string status_;
};

}  // namespace

std::size_t findLine(const std::vector<std::string>& lines, std::string_view word, std::size_t from) {
  const std::string wanted = lowerAscii(word);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Each line is checked once from `from`, wrapping: with 5 lines and from 3 the order is 3, 4,
    // 0, 1, 2.
    const std::size_t i = (from + k) % lines.size();
    if (lowerAscii(lines[i]).find(wanted) != std::string::npos) return i;
  }
  return from;
}

void showInPager(const std::vector<std::string>& lines, std::string_view name) { Pager(lines, name).run(); }

}  // namespace kestra::help
