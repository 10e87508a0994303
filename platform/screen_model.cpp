/*
 * Holds the screen as a grid of character-and-attribute cells with a cursor, a scrolling window
 * and an optional key-label bar on the last row, and acts on bytes as the screen editor's writer.
 * A zero character marks a cell never written. A row whose last cell holds a character continues
 * onto the next row, which is how screenLineStart and screenLineEnd find the rows of one line and
 * how captureLine reads it back. Edits that go through touch mark their rows in changed_, and
 * takeChangedRows hands those flags over and clears them. image and restore carry the cells as
 * interleaved character and attribute bytes.
 */
#include "platform/screen_model.h"

#include <algorithm>

#include "platform/key_codes.h"

namespace kestra::platform {

namespace {
constexpr int kTabWidth = 8;
constexpr int kLongestScreenLineRows = 5;
/// Key-label bar: labels of six cells from column 3, one empty cell between labels and two more
/// after F4 and F8.
constexpr int kKeyBarFirstColumn = 3;
constexpr int kKeyLabelCells = 6;
constexpr int kKeyLabelPitch = kKeyLabelCells + 1;
constexpr int kKeyGroupGap = 2;
constexpr int kKeysPerGroup = 4;
}  // namespace

int clampColumns(int columns) { return std::clamp(columns, ScreenModel::kMinColumns, ScreenModel::kMaxColumns); }
int clampRows(int rows) { return std::clamp(rows, ScreenModel::kMinRows, ScreenModel::kMaxRows); }

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(clampColumns(columns)),
      rows_(clampRows(rows)),
      cells_(static_cast<std::size_t>(columns_ * rows_), Cell{0, kDefaultAttribute}),
      changed_(static_cast<std::size_t>(rows_), true),
      window_(defaultWindow()) {}

// Unwritten cells read as spaces, so each row gives exactly columns characters.
std::string ScreenModel::rowText(int row) const {
  std::string text(static_cast<std::size_t>(columns_), ' ');
  for (int c = 0; c < columns_; ++c) {
    if (const std::uint8_t ch = cell(c, row).ch; ch != 0) text[static_cast<std::size_t>(c)] = static_cast<char>(ch);
  }
  return text;
}

void ScreenModel::moveCursor(int column, int row) {
  cursorColumn_ = std::clamp(column, 0, columns_ - 1);
  // The row is kept inside the window, so a move outside it lands on the nearest window row.
  cursorRow_ = std::clamp(row, window_.top, lastWindowRow());
}

void ScreenModel::setWindow(ScreenWindow window, const FunctionKeys& keys) {
  // The last row is kept for the bar when it is shown: with 25 rows and the bar on, end is at most
  // 24 and top at most 23.
  const int usable = window.keyBar ? rows_ - 1 : rows_;
  window.end = std::clamp(window.end, 1, usable);
  window.top = std::clamp(window.top, 0, window.end - 1);
  const bool barWasShown = window_.keyBar;
  window_ = window;
  moveCursor(cursorColumn_, cursorRow_);
  if (window_.keyBar) {
    drawKeyBar(keys);
  } else if (barWasShown) {
    // The old bar row is cleared only when the bar was turned off; a bar that stays on is drawn
    // again.
    clearCells(0, rows_ - 1, columns_ - 1, rows_ - 1);
  }
}

// ---- The screen writer ----

void ScreenModel::write(std::uint8_t c) {
  if (c >= key::kFirstPrintable) {
    // Overwrites the cell in the current attribute and moves right, wrapping to the next row and
    // scrolling at the window's bottom.
    at(cursorColumn_, cursorRow_) = {c, textAttribute_};
    touch(cursorRow_);
    moveRight();
    return;
  }
  switch (c) {
    case key::kCtrlA:
    case key::kEnter: cursorColumn_ = 0; break;
    case key::kCtrlB: clearCells(0, cursorRow_, columns_ - 1, lastWindowRow()); break;
    case key::kCtrlD: moveRight(); break;
    case key::kCtrlE: moveUp(); break;
    case key::kCtrlF: toRowEnd(); break;
    case key::kCtrlG: deleteAtCursor(); break;
    case key::kBackspace: backspace(); break;
    case key::kTab: tab(); break;
    case key::kLineFeed:
    case key::kCtrlX: moveDown(); break;
    case key::kCtrlL: clearWindow(); break;
    case key::kCtrlN:
    case key::kCtrlO: insertRow(cursorRow_); break;
    case key::kCtrlQ: moveCursor(0, window_.top); break;
    case key::kCtrlS: moveLeft(); break;
    // Ctrl-T clears the screen line from its first row up to the cell before the cursor; at column
    // 0 it clears the line's whole rows above the cursor.
    case key::kCtrlT: {
      const int start = screenLineStart(cursorRow_);
      if (cursorColumn_ > 0) {
        clearCells(0, start, cursorColumn_ - 1, cursorRow_);
      } else if (cursorRow_ > start) {
        clearCells(0, start, columns_ - 1, cursorRow_ - 1);
      }
      break;
    }
    case key::kCtrlV: insertMode_ = !insertMode_; break;
    // Ctrl-Y clears from the cursor to the end of the screen line, continuation rows included.
    case key::kCtrlY: clearCells(cursorColumn_, cursorRow_, columns_ - 1, screenLineEnd(cursorRow_)); break;
    default: break;  // the program-scrolling and help codes act only on typed keys
  }
}

void ScreenModel::writeText(std::string_view text) {
  for (char c : text) write(static_cast<std::uint8_t>(c));
}

void ScreenModel::moveRight() {
  if (++cursorColumn_ < columns_) return;
  cursorColumn_ = 0;
  moveDown();
}

void ScreenModel::moveDown() {
  // Past the window's bottom the window scrolls up one row and the cursor stays on its last row.
  if (++cursorRow_ < window_.end) return;
  scrollUp();
  cursorRow_ = lastWindowRow();
}

void ScreenModel::moveUp() {
  if (cursorRow_ > window_.top) --cursorRow_;
}

void ScreenModel::moveLeft() {
  if (cursorColumn_ > 0) {
    --cursorColumn_;
  } else if (cursorRow_ > window_.top) {
    --cursorRow_;
    cursorColumn_ = columns_ - 1;
  }
}

void ScreenModel::backspace() {
  if (cursorColumn_ == 0) {
    if (cursorRow_ == window_.top) return;
    // Joins the row to the one above: a blank in its last cell, deleted at once.
    --cursorRow_;
    cursorColumn_ = columns_ - 1;
    at(cursorColumn_, cursorRow_) = {' ', textAttribute_};
  } else {
    --cursorColumn_;
  }
  // The delete pulls the rest of the screen line one cell left, across its continuation rows.
  deleteAtCursor();
}

void ScreenModel::tab() {
  // The next multiple of 8: from column 5 the stop is 8, and from column 8 it is 16; a stop at or
  // past the row's width moves to the start of the next row.
  const int stop = (cursorColumn_ / kTabWidth + 1) * kTabWidth;
  if (stop < columns_) {
    cursorColumn_ = stop;
    return;
  }
  cursorColumn_ = 0;
  moveDown();
}

void ScreenModel::toRowEnd() {
  // Moves just past the last written cell of the row without leaving the row; an empty row gives
  // column 0.
  int last = columns_ - 1;
  while (last >= 0 && cell(last, cursorRow_).ch == 0) --last;
  cursorColumn_ = std::min(last + 1, columns_ - 1);
}

void ScreenModel::deleteAtCursor() {
  int column = cursorColumn_;
  for (int row = cursorRow_;; ++row) {
    // The line continues while the row's last cell is occupied, but never past the window's last
    // row; a continuing row takes the next row's first cell into its last cell, and the shift goes
    // on from column 0.
    const bool continues = lastCellOccupied(row) && row < lastWindowRow();
    Cell* r = &at(0, row);
    std::copy(r + column + 1, r + columns_, r + column);
    touch(row);
    if (!continues) {
      // The final row of the line gets an empty last cell.
      r[columns_ - 1] = emptyCell();
      return;
    }
    r[columns_ - 1] = cell(0, row + 1);
    column = 0;
  }
}

void ScreenModel::openCellAtCursor() {
  Cell& here = at(cursorColumn_, cursorRow_);
  // An unwritten cell becomes a space, so the cell shifted right from it is a space and not an
  // unwritten gap.
  if (here.ch == 0) here.ch = ' ';
  int last = screenLineEnd(cursorRow_);
  // spills: the line's last row is full, so its last cell must go to a new row; fillsLastCell: the
  // shift fills the last cell of that row, because the cell before it is written or the cursor
  // itself is there.
  const bool spills = lastCellOccupied(last);
  const bool fillsLastCell = last == cursorRow_ && cursorColumn_ == columns_ - 1
                                 ? true
                                 : cell(columns_ - 2, last).ch != 0;
  const bool grows = spills || fillsLastCell;
  // When the line must grow at the window's bottom, the window scrolls up one row and the cursor
  // and line end move up with it.
  if (grows && last == lastWindowRow()) {
    if (cursorRow_ == window_.top) return;  // the line cannot move up: nothing is inserted
    scrollUp();
    --cursorRow_;
    --last;
  }
  // A row is inserted after the line only when the row below holds text, so the growing line does
  // not write over the next line.
  if (grows && !rowEmpty(last + 1)) insertRow(last + 1);
  // Shift right by one cell from the cursor to the end of the line, carrying across rows.
  const int shiftEnd = spills ? last + 1 : last;
  Cell carry{};
  for (int row = cursorRow_; row <= shiftEnd; ++row) {
    Cell* r = &at(0, row);
    const int from = row == cursorRow_ ? cursorColumn_ : 0;
    // The cell pushed out of each row's end becomes the first cell of the next row.
    const Cell out = r[columns_ - 1];
    std::copy_backward(r + from, r + columns_ - 1, r + columns_);
    if (row != cursorRow_) r[0] = carry;
    carry = out;
    touch(row);
  }
}

void ScreenModel::insertRow(int row) {
  // Rows below shift down one, the window's last row is lost, and the new row starts empty.
  for (int r = lastWindowRow(); r > row; --r) {
    std::copy_n(&at(0, r - 1), columns_, &at(0, r));
  }
  clearCells(0, row, columns_ - 1, row);
  touchRows(row, lastWindowRow());
}

void ScreenModel::scrollUp() {
  for (int r = window_.top; r < lastWindowRow(); ++r) {
    std::copy_n(&at(0, r + 1), columns_, &at(0, r));
  }
  clearCells(0, lastWindowRow(), columns_ - 1, lastWindowRow());
  touchRows(window_.top, lastWindowRow());
}

void ScreenModel::scrollDown(int count) {
  // A count larger than the window just clears the whole window.
  count = std::min(count, window_.end - window_.top);
  for (int r = lastWindowRow(); r >= window_.top + count; --r) {
    std::copy_n(&at(0, r - count), columns_, &at(0, r));
  }
  clearCells(0, window_.top, columns_ - 1, window_.top + count - 1);
  touchRows(window_.top, lastWindowRow());
}

void ScreenModel::clearWindow() {
  clearCells(0, window_.top, columns_ - 1, lastWindowRow());
  cursorColumn_ = 0;
  cursorRow_ = window_.top;
}

void ScreenModel::clearRowsFrom(int row) { clearCells(0, row, columns_ - 1, lastWindowRow()); }

// ---- Screen lines ----

int ScreenModel::screenLineStart(int row) const {
  while (row > window_.top && lastCellOccupied(row - 1)) --row;
  return row;
}

int ScreenModel::screenLineEnd(int row) const {
  while (row < lastWindowRow() && lastCellOccupied(row)) ++row;
  return row;
}

bool ScreenModel::rowEmpty(int row) const {
  const Cell* r = &cell(0, row);
  return std::all_of(r, r + columns_, [](const Cell& c) { return c.ch == 0; });
}

CapturedLine ScreenModel::captureLine() {
  // The line is the run of rows around the cursor joined by occupied last cells.
  const int start = screenLineStart(cursorRow_);
  const int end = screenLineEnd(cursorRow_);
  const int rowCount = end - start + 1;
  CapturedLine line;
  // Too long when it spans more than 5 rows, or 5 rows whose last cell is still occupied; with 80
  // columns the longest line accepted is 5 × 80 − 1 = 399 cells.
  line.tooLong = rowCount > kLongestScreenLineRows ||
                 (rowCount == kLongestScreenLineRows && lastCellOccupied(end));
  std::string raw;
  for (int r = start; r <= end; ++r) {
    for (int c = 0; c < columns_; ++c) raw.push_back(static_cast<char>(cell(c, r).ch));
  }
  if (!line.tooLong) {
    // A line that fits loses its trailing spaces and unwritten cells; a too-long line keeps its
    // full width.
    const std::size_t kept = raw.find_last_not_of(std::string_view(" \0", 2));
    raw.resize(kept == std::string::npos ? 0 : kept + 1);
  }
  // Unwritten cells inside the text read as spaces.
  std::replace(raw.begin(), raw.end(), '\0', ' ');
  line.text = std::move(raw);
  // The cursor ends at the start of the row below the line, scrolling when the line ends on the
  // window's last row.
  cursorRow_ = end;
  cursorColumn_ = 0;
  moveDown();
  return line;
}

std::optional<std::uint16_t> ScreenModel::lineNumberShown(int row) const {
  // Skips leading blanks and then reads decimal digits; no digits, or a value above 65535, gives
  // no number, and a row "  120 PRINT" gives 120.
  int c = 0;
  while (c < columns_ && (cell(c, row).ch == ' ' || cell(c, row).ch == 0)) ++c;
  std::uint32_t number = 0;
  int digits = 0;
  for (; c < columns_; ++c, ++digits) {
    const std::uint8_t ch = cell(c, row).ch;
    if (ch < '0' || ch > '9') break;
    number = number * 10 + (ch - '0');
    if (number > 0xFFFF) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

// ---- Key-label bar and geometry ----

void ScreenModel::drawKeyBar(const FunctionKeys& keys) {
  if (!window_.keyBar) return;
  const int row = rows_ - 1;
  clearCells(0, row, columns_ - 1, row);
  for (int k = 0; k < kFunctionKeyCount; ++k) {
    // Label k starts at 3 + 7k, plus 2 for each full group of four before it: F1 at 3, F4 at 24,
    // F5 at 33, F9 at 63.
    const int first = kKeyBarFirstColumn + k * kKeyLabelPitch + (k / kKeysPerGroup) * kKeyGroupGap;
    for (int i = 0; i < kKeyLabelCells && first + i < columns_; ++i) {
      const std::uint8_t b = keys[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
      // Bytes below the first printable one, including the string's ending zeros, show as spaces.
      at(first + i, row) = {b < key::kFirstPrintable ? std::uint8_t{' '} : b, kKeyBarAttribute};
    }
  }
}

void ScreenModel::resize(int columns, int rows, const FunctionKeys& keys) {
  const int newColumns = clampColumns(columns);
  const int newRows = clampRows(rows);
  if (newColumns == columns_ && newRows == rows_) return;
  std::vector<Cell> cells(static_cast<std::size_t>(newColumns * newRows), emptyCell());
  // The old bar row is not kept, since the bar is drawn again; columns are cut, or padded with
  // empty cells.
  const int keptRows = std::min(window_.keyBar ? rows_ - 1 : rows_, newRows);
  for (int r = 0; r < keptRows; ++r) {
    std::copy_n(&at(0, r), std::min(columns_, newColumns), &cells[static_cast<std::size_t>(r * newColumns)]);
  }
  // A default window follows the new size; any other window is cut to fit, keeping at least
  // kMinWindowRows rows where the screen has them.
  const bool wasDefault = window_ == defaultWindow();
  columns_ = newColumns;
  rows_ = newRows;
  cells_ = std::move(cells);
  changed_.assign(static_cast<std::size_t>(rows_), true);
  anyChanged_ = true;
  ScreenWindow window = wasDefault ? defaultWindow() : window_;
  if (!wasDefault) {
    window.end = std::min(window.end, window.keyBar ? rows_ - 1 : rows_);
    window.top = std::max(0, std::min(window.top, window.end - kMinWindowRows));
  }
  setWindow(window, keys);
}

void ScreenModel::invertCells(int column, int row, int count) {
  if (row < 0 || row >= rows_ || column < 0) return;
  for (int c = column; c < std::min(columns_, column + count); ++c) {
    Cell& cell = at(c, row);
    // Swaps the attribute's high and low four bits, so inverting twice gives back the original.
    cell.attr = static_cast<std::uint8_t>((cell.attr << 4) | (cell.attr >> 4));
  }
  touch(row);
}

ScreenImage ScreenModel::image() const {
  ScreenImage image;
  image.columns = columns_;
  image.rows = rows_;
  image.cells.reserve(image.cellBytes());
  for (const Cell& c : cells_) {
    image.cells.push_back(c.ch);
    image.cells.push_back(c.attr);
  }
  image.cursorColumn = cursorColumn_;
  image.cursorRow = cursorRow_;
  image.window = window_;
  image.textAttribute = textAttribute_;
  return image;
}

void ScreenModel::restore(const ScreenImage& image, const FunctionKeys& keys) {
  std::fill(cells_.begin(), cells_.end(), Cell{0, kDefaultAttribute});
  // An image whose byte count does not match its size leaves the screen blank, but its attribute,
  // window and cursor are still restored.
  if (image.cells.size() == image.cellBytes()) {
    const int keptColumns = std::min(columns_, image.columns);
    // The bar row is drawn again from the running keys below, wherever the last row now is.
    const int keptRows = std::min(rows_, image.window.keyBar ? image.rows - 1 : image.rows);
    for (int r = 0; r < keptRows; ++r) {
      for (int c = 0; c < keptColumns; ++c) {
        const std::size_t from = 2 * (static_cast<std::size_t>(r) * static_cast<std::size_t>(image.columns) +
                                      static_cast<std::size_t>(c));
        at(c, r) = {image.cells[from], image.cells[from + 1]};
      }
    }
  }
  textAttribute_ = image.textAttribute;
  // A window equal to the image's own full window with the bar is taken as the default of the
  // current size, so an image saved at another size still gets a full window.
  const ScreenWindow frozenDefault{0, image.rows - 1, true};
  window_.keyBar = false;  // the bar row holds the image's cells until the bar is drawn again
  setWindow(image.window == frozenDefault ? defaultWindow() : image.window, keys);
  moveCursor(image.cursorColumn, image.cursorRow);
  touchRows(0, rows_ - 1);
}

std::vector<bool> ScreenModel::takeChangedRows() {
  std::vector<bool> rows(static_cast<std::size_t>(rows_), false);
  // Swapping in all-false flags leaves no row marked, and the caller gets the flags gathered since
  // the last call.
  rows.swap(changed_);
  anyChanged_ = false;
  return rows;
}

void ScreenModel::touch(int row) {
  changed_[static_cast<std::size_t>(row)] = true;
  anyChanged_ = true;
}

void ScreenModel::touchRows(int from, int to) {
  for (int r = from; r <= to; ++r) touch(r);
}

void ScreenModel::clearCells(int fromColumn, int fromRow, int toColumn, int toRow) {
  if (fromRow > toRow || (fromRow == toRow && fromColumn > toColumn)) return;
  // Fills in row order: the range runs from fromColumn in the first row to toColumn in the last,
  // with whole rows between.
  std::fill(&at(fromColumn, fromRow), &at(toColumn, toRow) + 1, emptyCell());
  touchRows(fromRow, toRow);
}

}  // namespace kestra::platform
