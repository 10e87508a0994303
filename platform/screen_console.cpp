/*
 * Implements the console over a shared screen model that a terminal shows. Model changes made
 * through changeScreen hold the screen lock while the change runs and then tell the terminal the
 * screen changed. Keys come from the terminal through typedKey, which handles resizes itself.
 * nextEditorKey expands function-key strings and maps extended keys to the editor's control codes,
 * and readLine feeds those codes to the model's screen writer until Enter or Ctrl-C. When program
 * lines are set, the scrolling keys list them through the same writer and put the cursor back.
 */
#include "platform/screen_console.h"

#include <array>

#include "platform/break_signal.h"
#include "platform/key_codes.h"

namespace kestra::platform {

namespace {

/// What each extended key acts as; F1-F10 start their strings, and any other key acts as Ctrl-F.
struct ExtendedKey {
  int key;
  std::uint8_t code;
};
// Searched in order by editorCodeFor; any extended key missing here, other than F1-F10, which are
// handled before the lookup, becomes Ctrl-F.
constexpr std::array<ExtendedKey, 12> kExtendedKeys{{
    {key::kUp, key::kCtrlE},
    {key::kDown, key::kCtrlX},
    {key::kLeft, key::kCtrlS},
    {key::kRight, key::kCtrlD},
    {key::kCtrlLeft, key::kCtrlA},
    {key::kCtrlRight, key::kCtrlF},
    {key::kInsert, key::kCtrlV},
    {key::kDeleteKey, key::kCtrlG},
    {key::kHome, key::kCtrlQ},
    {key::kCtrlHome, key::kCtrlL},
    {key::kPageUp, key::kCtrlR},
    {key::kPageDown, key::kCtrlC},
}};

const std::string kNewLine = "\r\n";

}  // namespace

std::uint8_t editorCodeFor(int extended) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.key == extended) return k.code;
  }
  return key::kCtrlF;
}

ScreenConsole::ScreenConsole(std::unique_ptr<SharedScreen> screen, std::unique_ptr<Terminal> terminal)
    : screen_(std::move(screen)), terminal_(std::move(terminal)) {
  // Draws the key-label bar at once; drawKeyBar does nothing while the window hides the bar.
  changeScreen([&](ScreenModel& m) { m.drawKeyBar(keys_); });
}

ScreenConsole::~ScreenConsole() = default;

// The lock covers only the model change; screenChanged runs after the lock is released.
template <class Change>
void ScreenConsole::changeScreen(Change change) {
  {
    std::lock_guard<std::mutex> hold(screen_->lock);
    change(screen_->model);
  }
  terminal_->screenChanged();
}

void ScreenConsole::putChar(std::uint8_t c) {
  pauseIfAsked();
  changeScreen([&](ScreenModel& m) { m.write(c); });
}

void ScreenConsole::putText(std::string_view text) {
  pauseIfAsked();
  changeScreen([&](ScreenModel& m) { m.writeText(text); });
}

void ScreenConsole::pauseIfAsked() {
  // With no Ctrl-S typed, output goes on with no wait.
  if (!terminal_->takeKey(key::kCtrlS)) return;
  // Any key ends the pause; Ctrl-C ends it with the break request raised.
  terminal_->screenChanged();
  // Blocks for one key and drops it; a resize during the pause is handled inside typedKey.
  typedKey(true);
}

void ScreenConsole::flush() { terminal_->screenChanged(); }

void ScreenConsole::setTextAttribute(std::uint8_t attribute) {
  // Changes no cells, so no redraw is asked for.
  screen_->model.setTextAttribute(attribute);  // only the next characters written show it
}

void ScreenConsole::moveCursor(int column, int row) {
  changeScreen([&](ScreenModel& m) { m.moveCursor(column, row); });
}

void ScreenConsole::setWindow(ScreenWindow window) {
  changeScreen([&](ScreenModel& m) { m.setWindow(window, keys_); });
}

void ScreenConsole::functionKeysChanged() {
  changeScreen([&](ScreenModel& m) { m.drawKeyBar(keys_); });
}

void ScreenConsole::invertCells(int column, int row, int count) {
  changeScreen([&](ScreenModel& m) { m.invertCells(column, row, count); });
}

ScreenImage ScreenConsole::screenImage() const {
  std::lock_guard<std::mutex> hold(screen_->lock);
  return screen_->model.image();
}

void ScreenConsole::restoreScreen(const ScreenImage& image) {
  changeScreen([&](ScreenModel& m) { m.restore(image, keys_); });
}

void ScreenConsole::suspend() { terminal_->suspend(); }

void ScreenConsole::resume() {
  terminal_->resume();
  // The terminal may have changed size while suspended, so the model is fitted to it again.
  resizeToTerminal();
}

void ScreenConsole::setCursorShape(CursorShape shape) {
  {
    std::lock_guard<std::mutex> hold(screen_->lock);
    screen_->cursor = shape;
  }
  terminal_->screenChanged();
}

void ScreenConsole::resizeToTerminal() {
  const auto size = terminal_->size();
  changeScreen([&](ScreenModel& m) { m.resize(size.first, size.second, keys_); });
}

// ---- Keys ----

int ScreenConsole::typedKey(bool wait) {
  // Resize events are used up here: the model is resized and the loop reads again, so callers
  // never get kResize.
  for (;;) {
    const int k = terminal_->nextKey(wait);
    if (k != key::kResize) return k;
    resizeToTerminal();
  }
}

int ScreenConsole::nextEditorKey() {
  for (;;) {
    // Bytes of a function-key string come first, one per call, before any typed key is read.
    if (pendingAt_ < pendingKeys_.size()) return static_cast<std::uint8_t>(pendingKeys_[pendingAt_++]);
    const int k = typedKey(true);
    if (k == kEndOfInput) return k;
    if (k == key::kLineFeed) continue;  // a LF from the keyboard is ignored
    if (k < key::kExtended) return k;
    if (k >= key::kF1 && k <= key::kF10) {
      const FunctionKeyString& s = keys_[static_cast<std::size_t>(k - key::kF1)];
      // The string ends at its first zero byte or at its full size, e.g. "LIST" followed by zeros
      // feeds four codes.
      std::size_t length = 0;
      while (length < s.size() && s[length] != 0) ++length;
      pendingKeys_.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(length));
      pendingAt_ = 0;
      // Goes back to the top, which returns the first byte of the string; an empty string feeds
      // nothing and the next typed key is read.
      continue;
    }
    return editorCodeFor(k);
  }
}

LineRead ScreenConsole::readLine(LineReader reader) {
  for (;;) {
    // Set again before every key, since a Ctrl-V may have switched insert mode.
    setCursorShape(model().insertMode() ? CursorShape::Insert : CursorShape::Normal);
    const int k = nextEditorKey();
    if (k == kEndOfInput) {
      setCursorShape(CursorShape::Hidden);
      return {LineEnd::EndOfInput, {}};
    }
    const auto c = static_cast<std::uint8_t>(k);
    if (c == key::kEnter || c == key::kCtrlC) {
      // A Ctrl-C typed while this line was read belongs to the line; one typed after its Enter
      // (still queued behind it) is a break for what the line runs.
      breakRequested.store(false, std::memory_order_relaxed);
      if (c == key::kEnter && terminal_->takeNextKey(key::kCtrlC)) breakRequested.store(true);
      setCursorShape(CursorShape::Hidden);
      if (c == key::kCtrlC) return {LineEnd::Cancelled, {}};
      CapturedLine line;
      // captureLine also moves the cursor to the start of the row below the line, so the next
      // output starts under it.
      changeScreen([&](ScreenModel& m) { line = m.captureLine(); });
      return {LineEnd::Entered, std::move(line.text)};
    }
    const bool scrolling = c == key::kEscape || c == key::kCtrlR || c == key::kCtrlW || c == key::kCtrlZ;
    if (scrolling) {
      // Outside the command loop, or with no program lines, the scrolling keys are dropped with no
      // effect.
      if (reader != LineReader::CommandLoop || programLines_ == nullptr) continue;
      if (c == key::kEscape) redisplay();
      if (c == key::kCtrlR) previousPage();
      if (c == key::kCtrlW) backOneLine();
      if (c == key::kCtrlZ) onOneLine();
      continue;
    }
    if (c == key::kCtrlBackslash) {
      askForHelp();
      continue;
    }
    changeScreen([&](ScreenModel& m) {
      // In insert mode a printable key first opens a cell at the cursor and shifts the rest of the
      // screen line right; control codes act as editing commands.
      if (c >= key::kFirstPrintable && m.insertMode()) m.openCellAtCursor();
      m.write(c);
    });
  }
}

int ScreenConsole::readKey(bool wait) {
  // The second half of an extended key: the saved scan code is returned without reading, e.g. a
  // key whose low byte is 0x48 reads as 0 and then 0x48.
  if (pendingScanCode_ >= 0) {
    const int scan = pendingScanCode_;
    pendingScanCode_ = -1;
    return scan;
  }
  // Only a blocking read shows the cursor while it waits.
  if (wait) setCursorShape(CursorShape::Normal);
  const int k = typedKey(wait);
  if (wait) setCursorShape(CursorShape::Hidden);
  if (k < key::kExtended) return k;
  // An extended key reads as 0 followed by its scan code.
  pendingScanCode_ = k & 0xFF;
  return 0;
}

int ScreenConsole::peekControlKey() {
  // Only a pending Ctrl-S is reported here; any other key gives kNoKey.
  return terminal_->takeKey(key::kCtrlS) ? key::kCtrlS : kNoKey;
}

void ScreenConsole::flushKeys() {
  terminal_->flushKeys();
  // Drops a scan code still owed from an extended key, so the next readKey reads fresh input.
  pendingScanCode_ = -1;
}

// ---- Program scrolling ----

std::optional<int> ScreenConsole::numberedRow(bool lowest) const {
  const ScreenWindow w = model().window();
  // Checks the window's rows from the bottom or from the top and returns the first one that starts
  // with a line number.
  for (int i = 0; i < w.end - w.top; ++i) {
    const int row = lowest ? w.end - 1 - i : w.top + i;
    if (model().lineNumberShown(row)) return row;
  }
  return std::nullopt;
}

int ScreenConsole::rowsFor(const std::string& text) const {
  // Rows a line takes when written from column 0: with 80 columns, 79 characters take 1 row and 80
  // take 2, because filling a row moves the cursor to the next one.
  return static_cast<int>(text.size()) / model().columns() + 1;
}

void ScreenConsole::redisplay() {
  if (programLines_ == nullptr) return;
  const auto row = numberedRow(true);
  if (!row) return;
  // Lists again from the number shown on the lowest numbered row.
  redisplayFrom(*model().lineNumberShown(*row));
}

void ScreenConsole::redisplayFrom(std::uint16_t number) {
  const ScreenModel& m = model();
  const int cursorColumn = m.cursorColumn();
  const int cursorRow = m.cursorRow();
  const int windowRows = m.window().end - m.window().top;
  std::string listing;
  int used = 0;
  // Adds lines while they fit in the window's rows and stops at the first one that would overflow;
  // lines are joined by CR LF with none after the last, so the last row does not scroll.
  for (auto line = programLines_->atOrAfter(number); line; line = programLines_->after(line->number)) {
    const int need = rowsFor(line->text);
    if (used + need > windowRows) break;
    if (used > 0) listing += kNewLine;
    listing += line->text;
    used += need;
  }
  changeScreen([&](ScreenModel& s) {
    // Ctrl-L clears the window and moves the cursor to its top before the listing is written; the
    // cursor then goes back where it was.
    s.write(key::kCtrlL);
    s.writeText(listing);
    s.moveCursor(cursorColumn, cursorRow);
  });
}

void ScreenConsole::previousPage() {
  const auto row = numberedRow(false);
  if (!row) return;
  const std::uint16_t shown = *model().lineNumberShown(*row);
  auto first = programLines_->atOrAfter(shown);
  // When no line exists at or after the shown number, the listing starts from the line before it.
  if (!first) first = programLines_->before(shown);
  if (!first) return;
  const int windowEnd = model().window().end;
  // Steps back at most window end minus 3 lines and then lists at most window end minus 2 lines;
  // with a window end of 23 that is 20 back and 21 shown.
  for (int back = 0; back < windowEnd - 3; ++back) {
    auto earlier = programLines_->before(first->number);
    if (!earlier) break;
    first = std::move(earlier);
  }
  std::string listing;
  int count = 0;
  for (auto line = first; line && count < windowEnd - 2; line = programLines_->after(line->number), ++count) {
    listing += line->text;
    listing += kNewLine;
  }
  const int cursorColumn = model().cursorColumn();
  const int cursorRow = model().cursorRow();
  changeScreen([&](ScreenModel& s) {
    s.write(key::kCtrlL);
    s.writeText(listing);
    s.moveCursor(cursorColumn, cursorRow);
  });
}

void ScreenConsole::backOneLine() {
  const auto row = numberedRow(false);
  if (!row) return;
  const auto line = programLines_->before(*model().lineNumberShown(*row));
  if (!line) return;
  const int cursorColumn = model().cursorColumn();
  const int cursorRow = model().cursorRow();
  changeScreen([&](ScreenModel& s) {
    // Scrolls down by the rows the earlier line needs and writes that line at the window's top,
    // keeping the rest of the screen in place.
    s.scrollDown(rowsFor(line->text));
    s.moveCursor(0, s.window().top);
    s.writeText(line->text);
    s.moveCursor(cursorColumn, cursorRow);
  });
  // Drops keys typed during the redraw, so held scroll keys do not queue more scrolls.
  flushKeys();
}

void ScreenConsole::onOneLine() {
  const auto row = numberedRow(true);
  if (!row) return;
  // The line shown on the lowest numbered row is written again from that row, followed by the next
  // program line; the rows from there down are cleared first.
  const auto line = programLines_->atOrAfter(*model().lineNumberShown(*row));
  if (!line) return;
  const auto next = programLines_->after(line->number);
  if (!next) return;
  const int cursorColumn = model().cursorColumn();
  const int cursorRow = model().cursorRow();
  changeScreen([&](ScreenModel& s) {
    s.clearRowsFrom(*row);
    s.moveCursor(0, *row);
    s.writeText(line->text);
    s.writeText(kNewLine);
    s.writeText(next->text);
    s.moveCursor(cursorColumn, cursorRow);
  });
  flushKeys();
}

void ScreenConsole::askForHelp() {
  if (!helpRequest_) return;
  const ScreenModel& m = model();
  const ScreenWindow w = m.window();
  std::string text;
  for (int r = w.top; r < w.end; ++r) text += m.rowText(r);
  // The cursor as an offset into the window text, counted in cells from the window's top-left: row
  // 2 of a window starting at row 0, column 5, with 80 columns, gives 165.
  const auto cursor = static_cast<std::size_t>((m.cursorRow() - w.top) * m.columns() + m.cursorColumn());
  setCursorShape(CursorShape::Hidden);
  // The callback gets the whole window as one string of columns-wide rows, plus that offset.
  helpRequest_(text, cursor);
}

}  // namespace kestra::platform
