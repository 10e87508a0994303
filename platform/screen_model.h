// The text screen that the editor works on, with no knowledge of terminals: cells of a character
// byte and an attribute byte, the scrolling window, the cursor, insert mode and the key-label bar,
// and the screen writer that prints a character or acts on a control code.
//
// A cell whose character is NUL is empty: it shows as a blank but holds no text. A screen line is
// a run of window rows in which every row but the last has an occupied last cell.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/function_keys.h"

namespace kestra::platform {

struct Cell {
  std::uint8_t ch = 0;
  std::uint8_t attr = 0;
  bool operator==(const Cell&) const = default;
};

/// A line captured from the screen by Enter: NULs as blanks, trailing blanks removed. A screen
/// line longer than five rows allow keeps all its cells, so the text is too long for any reader.
struct CapturedLine {
  std::string text;
  bool tooLong = false;
};

class ScreenModel {
 public:
  static constexpr std::uint8_t kDefaultAttribute = 0x07;
  static constexpr std::uint8_t kKeyBarAttribute = 0x70;
  /// Limits of the geometry: the longest screen line must fit the 1 088-byte input buffer, and the
  /// cursor fields are bytes. Below the least size the editor cannot work.
  static constexpr int kMaxColumns = 217;
  static constexpr int kMaxRows = 255;
  static constexpr int kMinColumns = 16;
  static constexpr int kMinRows = 7;
  /// The fewest rows a window may have.
  static constexpr int kMinWindowRows = 5;

  ScreenModel(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
  /// The characters of a row, NULs as blanks.
  std::string rowText(int row) const;

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  /// Moves the cursor, clamped to the screen width and the window.
  void moveCursor(int column, int row);

  std::uint8_t textAttribute() const { return textAttribute_; }
  void setTextAttribute(std::uint8_t attribute) { textAttribute_ = attribute; }
  bool insertMode() const { return insertMode_; }
  void setInsertMode(bool on) { insertMode_ = on; }

  ScreenWindow window() const { return window_; }
  /// Sets the window (clamped to the screen), moves the cursor into it and draws or clears the bar.
  void setWindow(ScreenWindow window, const FunctionKeys& keys);
  /// The window of start-up: all rows but the last, the key-label bar on the last.
  ScreenWindow defaultWindow() const { return {0, rows_ - 1, true}; }

  /// The screen writer: prints c from 0x20 upwards at the cursor, acts on the control codes that
  /// act on the screen alone; the program-scrolling and help codes do nothing here.
  void write(std::uint8_t c);
  /// Writes every byte of `text`.
  void writeText(std::string_view text);
  /// Insert mode's step before a printable character is written: opens a cell at the cursor.
  void openCellAtCursor();

  /// Takes the screen line at the cursor and puts the cursor at column 0 of the row below it.
  CapturedLine captureLine();
  /// True when the row's first non-blank characters are decimal digits; their value.
  std::optional<std::uint16_t> lineNumberShown(int row) const;
  /// Scrolls the window down by `count` rows: the top rows are cleared, the bottom ones lost.
  void scrollDown(int count);
  /// Clears from `row` to the end of the window.
  void clearRowsFrom(int row);

  /// Swaps the attribute halves (foreground and background) of `count` cells from (column, row),
  /// as far as the row reaches.
  void invertCells(int column, int row, int count);

  /// Draws the key-label bar on the last row from `keys` when it is enabled.
  void drawKeyBar(const FunctionKeys& keys);
  /// Re-lays the screen for a new size, keeping the top-left content, and clamps the cursor.
  void resize(int columns, int rows, const FunctionKeys& keys);

  /// The whole screen as a frozen work space keeps it.
  ScreenImage image() const;
  /// Shows `image` in this geometry: its cells from the top left (cropped, or padded with empty
  /// cells), its attribute, its window (the default window when it had the default one) and its
  /// cursor, both kept inside the screen; the key-label bar is drawn from `keys`.
  void restore(const ScreenImage& image, const FunctionKeys& keys);

  /// Rows changed since the last `takeChangedRows` (a renderer redraws only those).
  bool anyRowChanged() const { return anyChanged_; }
  std::vector<bool> takeChangedRows();

 private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
  }
  Cell& at(int column, int row) { return cells_[index(column, row)]; }
  Cell emptyCell() const { return {0, textAttribute_}; }
  bool lastCellOccupied(int row) const { return cell(columns_ - 1, row).ch != 0; }
  bool rowEmpty(int row) const;
  int lastWindowRow() const { return window_.end - 1; }
  int screenLineStart(int row) const;
  int screenLineEnd(int row) const;
  void touch(int row);
  void touchRows(int from, int to);
  void clearCells(int fromColumn, int fromRow, int toColumn, int toRow);

  void moveRight();
  void moveDown();
  void moveUp();
  void moveLeft();
  void backspace();
  void tab();
  void toRowEnd();
  void deleteAtCursor();
  void insertRow(int row);
  void scrollUp();
  void clearWindow();

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  std::vector<bool> changed_;
  bool anyChanged_ = true;
  ScreenWindow window_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  std::uint8_t textAttribute_ = kDefaultAttribute;
  bool insertMode_ = false;
};

/// Clamps a terminal's size to what the model can hold.
int clampColumns(int columns);
int clampRows(int rows);

}  // namespace kestra::platform
