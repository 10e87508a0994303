/*
 * Tests the screen model's line editing on an 80 by 25 screen. It covers writing and wrapping
 * text, capturing a screen line that spans several rows, control codes acting as editing keys,
 * insert mode, the key bar, windows, resizing, and saving and restoring a screen image. Input goes
 * in either through writeText or byte by byte through write. The tests check results as trimmed
 * row text, single cells and the cursor position.
 */
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"

namespace kestra::platform {
namespace {

namespace k = key;

constexpr int kColumns = 80;
constexpr int kRows = 25;

/// An 80 x 25 screen with the default window and key bar.
class ScreenModelTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so drawKeyBar works on the finished 80 x 25 screen.
  // Each test then starts with the window over rows 0 to 23 and the bar on row 24.
  ScreenModelTest() { screen.drawKeyBar(defaultFunctionKeys()); }
  ScreenModel screen{kColumns, kRows};

  void write(std::string_view text) { screen.writeText(text); }
  // Mimics typing. In insert mode each printable byte first opens a cell at the cursor, shifting
  // the rest of the line right, and then the byte fills that cell. Control bytes go straight to
  // write.
  void type(std::string_view text) {
    for (char c : text) {
      if (static_cast<std::uint8_t>(c) >= k::kFirstPrintable && screen.insertMode()) screen.openCellAtCursor();
      screen.write(static_cast<std::uint8_t>(c));
    }
  }
  /// A row's text without its trailing blanks (NULs read as blanks).
  std::string row(int r) const {
    std::string text = screen.rowText(r);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  void at(int column, int row) { screen.moveCursor(column, row); }
  void expectCursor(int column, int row) const {
    EXPECT_EQ(screen.cursorColumn(), column);
    EXPECT_EQ(screen.cursorRow(), row);
  }
};

// After 80 bytes the cursor is at column 0 of row 1, and "bc" goes on as part of the same line.
// Capturing from column 5 of row 0 returns all 82 bytes and puts the cursor on row 2, the row
// after the line.
TEST_F(ScreenModelTest, EightyCharactersWrapIntoAContinuedRow) {
  write(std::string(kColumns, 'a'));
  expectCursor(0, 1);
  write("bc");
  at(5, 0);
  const CapturedLine line = screen.captureLine();
  EXPECT_EQ(line.text, std::string(kColumns, 'a') + "bc");
  expectCursor(0, 2);
}

TEST_F(ScreenModelTest, CaptureTakesEveryRowOfTheScreenLineFromAnyRow) {
  // Both rounds start with Ctrl-L. Capturing from the first row or from its continuation row
  // yields the same 82 bytes and the same cursor.
  for (int cursorRow : {0, 1}) {
    screen.write(k::kCtrlL);
    write(std::string(kColumns - 2, 'x') + "yyzz");
    at(0, cursorRow);
    const CapturedLine line = screen.captureLine();
    EXPECT_EQ(line.text, std::string(kColumns - 2, 'x') + "yyzz");
    EXPECT_FALSE(line.tooLong);
    expectCursor(0, 2);
  }
}

TEST_F(ScreenModelTest, CaptureTurnsNulsIntoBlanksAndDropsTrailingOnes) {
  write("10 a\tb   ");  // TAB moves over empty cells
  at(0, 0);
  // "10 a" ends at column 4, so the TAB jumps to column 8 over NUL cells, which come back as
  // blanks. The three blanks after b are dropped.
  EXPECT_EQ(screen.captureLine().text, "10 a    b");
}

TEST_F(ScreenModelTest, FiveRowsAreTheLongestLine) {
  // 399 bytes fill rows 0 to 3 and 79 cells of row 4. This is the longest line that is not
  // flagged.
  write(std::string(5 * kColumns - 1, 'q'));
  at(0, 0);
  const CapturedLine longest = screen.captureLine();
  EXPECT_FALSE(longest.tooLong);
  EXPECT_EQ(longest.text.size(), 5u * kColumns - 1);

  screen.write(k::kCtrlL);
  // 400 bytes wrap onto a sixth row, so the line covers rows 0 to 5 and counts as too long.
  // Capture from row 2 still moves the cursor past all of it.
  write(std::string(5 * kColumns, 'q'));
  at(3, 2);
  EXPECT_TRUE(screen.captureLine().tooLong);
  expectCursor(0, 6);  // below the whole screen line
}

TEST_F(ScreenModelTest, CaptureAtTheLastWindowRowScrollsTheWindow) {
  // The LF after "23" on row 23 scrolls the window once, so row 0 holds "1". Capturing "last" on
  // row 23 must put the cursor below it, which scrolls again: "last" lands on row 22 and row 0
  // holds "2".
  for (int i = 0; i < 24; ++i) write(std::to_string(i) + "\r\n");
  at(0, 23);
  write("last");
  at(0, 23);
  EXPECT_EQ(screen.captureLine().text, "last");
  expectCursor(0, 23);
  EXPECT_EQ(row(22), "last");
  EXPECT_EQ(row(0), "2");
}

TEST_F(ScreenModelTest, WritingAtTheLastWindowCellScrollsAndKeepsTheBar) {
  at(0, 23);
  write("top?");
  // Filling the last window cell scrolls the window by one, so z ends row 22 and the cursor waits
  // at row 23. Row 24 belongs to the bar and keeps its attribute.
  at(kColumns - 1, 23);
  write("z");
  expectCursor(0, 23);
  EXPECT_EQ(row(22).back(), 'z');
  EXPECT_EQ(screen.cell(3, 24).attr, ScreenModel::kKeyBarAttribute);
}

TEST_F(ScreenModelTest, ControlCodesActAsTheirKeys) {
  write("hello world");
  write("\x01");  // Ctrl-A: column 0
  expectCursor(0, 0);
  write("\x06");  // Ctrl-F: after the last character
  expectCursor(11, 0);
  write("\x01\x07");  // BEL deletes the character at the cursor
  EXPECT_EQ(row(0), "ello world");
  // BEL left the cursor at column 0, so TAB goes to 8.
  write("\x09");  // TAB: next multiple of 8
  expectCursor(8, 0);
  write("\x13\x13");  // Ctrl-S: left
  expectCursor(6, 0);
  write("\x19");  // Ctrl-Y: clear to the end of the line
  EXPECT_EQ(row(0), "ello w");
  write("\x18\x18\x05");  // down, down, up
  expectCursor(6, 1);
  write("\x11");  // Ctrl-Q: window top
  expectCursor(0, 0);
  write("\x13");  // left at the window's first cell: nothing
  expectCursor(0, 0);
}

TEST_F(ScreenModelTest, TabPastTheLastStopGoesToTheNextRow) {
  // The next multiple of 8 after 75 is 80, past the last column, so the cursor takes the next row
  // instead.
  at(75, 3);
  write("\t");
  expectCursor(0, 4);
}

TEST_F(ScreenModelTest, BackspaceAtColumnZeroJoinsTheRowAbove) {
  write("abc\r\n");
  write("def");
  at(0, 1);
  // The cursor moves to row 0's last cell and the empty cell there is deleted, pulling d up from
  // row 1 and shifting "ef" left.
  screen.write(k::kBackspace);
  expectCursor(kColumns - 1, 0);
  EXPECT_EQ(row(0), "abc" + std::string(kColumns - 4, ' ') + "d");
  EXPECT_EQ(row(1), "ef");

  // A full row above: the next row's text moves up into its last cell.
  screen.write(k::kCtrlL);
  write(std::string(kColumns, 'a'));
  write("bcd");
  at(0, 1);
  // Row 0's last a is deleted, and b moves up from row 1 into that cell.
  screen.write(k::kBackspace);
  EXPECT_EQ(row(0), std::string(kColumns - 1, 'a') + "b");
  EXPECT_EQ(row(1), "cd");

  at(0, 0);
  screen.write(k::kBackspace);  // the window's first cell: nothing
  EXPECT_EQ(row(0), std::string(kColumns - 1, 'a') + "b");
}

TEST_F(ScreenModelTest, DeletePullsTheContinuationRowsLeft) {
  write(std::string(kColumns, 'a') + std::string(kColumns, 'b') + "c");
  at(0, 0);
  // Deleting at (0,0) shifts each row of the line left by one, and each row's first byte fills the
  // end of the row above. This empties row 2.
  screen.write(k::kCtrlG);
  EXPECT_EQ(row(0), std::string(kColumns - 1, 'a') + "b");
  EXPECT_EQ(row(1), std::string(kColumns - 1, 'b') + "c");
  EXPECT_EQ(row(2), "");
}

TEST_F(ScreenModelTest, CtrlYAndCtrlTClearAcrossTheRowsOfALine) {
  write(std::string(kColumns + 10, 'y'));
  write("\r\nnext");
  at(40, 0);
  // Clears from column 40 to the end of the whole line, including continuation row 1, but leaves
  // "next" on row 2.
  screen.write(k::kCtrlY);
  EXPECT_EQ(row(0), std::string(40, 'y'));
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "next");

  screen.write(k::kCtrlL);
  write(std::string(kColumns + 10, 't'));
  at(5, 1);
  // Ctrl-T clears from the line's start up to the cursor: all of row 0 and columns 0 to 4 of row
  // 1.
  screen.write(k::kCtrlT);
  EXPECT_EQ(row(0), "");
  EXPECT_EQ(row(1), std::string(5, ' ') + std::string(5, 't'));
}

TEST_F(ScreenModelTest, InsertModePushesTextIntoANewRowWithoutLosingTheNextLine) {
  // 80 bytes and then CR LF leave row 1 empty and put "next line" on row 2. The a pushed off row 0
  // goes into row 1, and row 2 keeps its text.
  write(std::string(kColumns, 'a') + "\r\n");
  write("next line");
  screen.setInsertMode(true);
  at(10, 0);
  type("X");
  EXPECT_EQ(row(0), std::string(10, 'a') + "X" + std::string(kColumns - 11, 'a'));
  EXPECT_EQ(row(1), "a");
  EXPECT_EQ(row(2), "next line");
  expectCursor(11, 0);
}

TEST_F(ScreenModelTest, InsertModeUsesAnEmptyRowBelow) {
  write(std::string(kColumns - 1, 'a'));
  write("\r\n\r\nafter");
  screen.setInsertMode(true);
  at(0, 0);
  // The row was one byte short, so X fills it exactly and row 1 joins the line empty.
  type("X");
  EXPECT_EQ(row(0), "X" + std::string(kColumns - 1, 'a'));
  EXPECT_EQ(row(1), "");  // now the line's continuation, still empty
  EXPECT_EQ(row(2), "after");
  at(0, 0);
  // Now row 0 is full, so Y pushes its last a onto row 1.
  type("Y");
  EXPECT_EQ(row(1), "a");
  EXPECT_EQ(row(2), "after");
}

TEST_F(ScreenModelTest, InsertAtTheBottomScrollsTheWindowFirst) {
  at(0, 23);
  write(std::string(kColumns, 'z'));  // scrolls: the line now fills row 22 and row 23 is empty
  at(0, 22);
  // An 80-byte row, so any inserted byte pushes c onto the row below.
  write(std::string(kColumns - 1, 'b') + "c");
  at(0, 22);
  screen.write(k::kCtrlN);  // empty row at 22
  at(0, 23);
  screen.setInsertMode(true);
  type("Q");  // the line reaches the window bottom: the window scrolls up first
  // The scroll moves the b row and the cursor up to row 22 before Q goes in, so c opens row 23.
  expectCursor(1, 22);
  EXPECT_EQ(row(22), "Q" + std::string(kColumns - 1, 'b'));
  EXPECT_EQ(row(23), "c");
}

TEST_F(ScreenModelTest, InsertRowMovesTheRowsBelowDown) {
  write("one\r\ntwo\r\nthree");
  at(2, 1);
  // Ctrl-N opens an empty row at the cursor's row and leaves the cursor where it was.
  screen.write(k::kCtrlN);
  EXPECT_EQ(row(0), "one");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "two");
  EXPECT_EQ(row(3), "three");
  expectCursor(2, 1);
}

TEST_F(ScreenModelTest, KeyBarShowsSixBytesOfEachKeyAtItsColumn) {
  const FunctionKeys keys = defaultFunctionKeys();
  screen.drawKeyBar(keys);
  const std::string bar = screen.rowText(kRows - 1);
  constexpr int kLabelColumns[] = {3, 10, 17, 24, 33, 40, 47, 54, 63, 70};
  EXPECT_EQ(bar.substr(3, 6), "load \"");
  EXPECT_EQ(bar.substr(24, 6), "list  ");  // Ctrl-Y shows as a blank
  EXPECT_EQ(bar.substr(33, 6), "run   ");
  // Each label cell has the bar attribute, and the cell left of it holds NUL.
  for (int column : kLabelColumns) {
    EXPECT_EQ(screen.cell(column, kRows - 1).attr, ScreenModel::kKeyBarAttribute) << column;
    EXPECT_EQ(screen.cell(column - 1, kRows - 1).ch, 0) << column;
  }
}

TEST_F(ScreenModelTest, WindowBoundsTheCursorAndScrolling) {
  const FunctionKeys keys = defaultFunctionKeys();
  write("above");
  // Row 0 lies above the new window, so the cursor keeps column 5 (just after "above") and moves
  // to row 5. Ten lines plus a final LF need 11 rows in a 7-row window, so 4 scrolls leave "line4"
  // on row 5.
  screen.setWindow({5, 12, true}, keys);
  expectCursor(5, 5);
  for (int i = 0; i < 10; ++i) write("line" + std::to_string(i) + "\r\n");
  EXPECT_EQ(row(0), "above");
  EXPECT_EQ(row(5), "line4");
  EXPECT_EQ(row(10), "line9");
  // Clamped to the last column and to row 11, the window's last row.
  screen.moveCursor(200, 200);
  expectCursor(kColumns - 1, 11);

  screen.setWindow({0, kRows, false}, keys);  // no bar: the last row is the window's
  // Dropping the bar blanks row 24 and gives it to the window.
  EXPECT_EQ(row(kRows - 1), "");
  screen.moveCursor(0, 200);
  expectCursor(0, kRows - 1);
}

TEST_F(ScreenModelTest, ResizeKeepsTheTopLeftAndClampsTheCursor) {
  const FunctionKeys keys = defaultFunctionKeys();
  write("first row text\r\n");
  at(70, 20);
  // Row 0 is kept, and the cursor at (70,20) is clamped to the window's last cell (39,10). The bar
  // is redrawn on row 11, where cell 3 starts "load".
  screen.resize(40, 12, keys);
  EXPECT_EQ(screen.columns(), 40);
  EXPECT_EQ(screen.window(), (ScreenWindow{0, 11, true}));
  EXPECT_EQ(row(0), "first row text");
  expectCursor(39, 10);
  EXPECT_EQ(screen.cell(3, 11).ch, 'l');  // the bar on the new last row

  screen.resize(1000, 1000, keys);
  EXPECT_EQ(screen.columns(), ScreenModel::kMaxColumns);
  EXPECT_EQ(screen.rows(), ScreenModel::kMaxRows);
  EXPECT_EQ(row(0), "first row text");
}

TEST_F(ScreenModelTest, ImageShowsAgainInAnyGeometry) {
  const FunctionKeys keys = defaultFunctionKeys();
  screen.setTextAttribute(0x1E);
  write("kept\r\n");
  screen.setWindow({2, 20, false}, keys);
  at(77, 19);
  const ScreenImage image = screen.image();
  ASSERT_EQ(image.cells.size(), image.cellBytes());

  struct Case {
    int columns, rows;
    ScreenWindow window;
    int cursorColumn, cursorRow;
  };
  // Same size restores as saved. The smaller screen crops the window to row 12 and clamps the
  // cursor. The larger screen keeps both.
  const Case cases[] = {
      {kColumns, kRows, {2, 20, false}, 77, 19},
      {40, 12, {2, 12, false}, 39, 11},  // cropped: window and cursor inside the smaller screen
      {120, 40, {2, 20, false}, 77, 19},  // padded with empty cells
  };
  for (const Case& c : cases) {
    ScreenModel shown{c.columns, c.rows};
    shown.writeText("old contents");
    shown.drawKeyBar(keys);
    // Restore replaces the old contents and the drawn bar entirely. The image's window has no bar,
    // so the last cell stays NUL.
    shown.restore(image, keys);
    EXPECT_EQ(shown.rowText(0).substr(0, 5), "kept ") << c.columns;
    EXPECT_EQ(shown.cell(0, 0).attr, 0x1E) << c.columns;
    EXPECT_EQ(shown.textAttribute(), 0x1E) << c.columns;
    EXPECT_EQ(shown.cell(c.columns - 1, c.rows - 1).ch, 0) << c.columns;  // no bar, nothing old
    EXPECT_EQ(shown.window(), c.window) << c.columns;
    EXPECT_EQ(shown.cursorColumn(), c.cursorColumn) << c.columns;
    EXPECT_EQ(shown.cursorRow(), c.cursorRow) << c.columns;
  }
}

TEST_F(ScreenModelTest, ImageWithTheDefaultWindowGetsTheBarFromTheRunningKeys) {
  FunctionKeys keys = defaultFunctionKeys();
  write("text");
  const ScreenImage image = screen.image();
  keys[0] = functionKeyString("other");
  ScreenModel shown{60, 30};
  // The image has the default window, so the restored screen uses its own default window. The bar
  // is drawn from the keys given now, on row 29.
  shown.restore(image, keys);
  EXPECT_EQ(shown.window(), shown.defaultWindow());
  EXPECT_EQ(shown.rowText(29).substr(3, 5), "other");
  EXPECT_EQ(shown.rowText(24).substr(0, 10), std::string(10, ' '));  // the old bar row is not kept
}

TEST_F(ScreenModelTest, LineNumberShownReadsTheDigitsAfterBlanks) {
  write("   20 print\r\nprint 5\r\n99999 x\r\n7");
  // Leading blanks are skipped. A row starting with a word gives no number, and so does 99999.
  EXPECT_EQ(screen.lineNumberShown(0), 20);
  EXPECT_EQ(screen.lineNumberShown(1), std::nullopt);
  EXPECT_EQ(screen.lineNumberShown(2), std::nullopt);
  EXPECT_EQ(screen.lineNumberShown(3), 7);
}

TEST(FunctionKeyStringTest, KeepsFifteenBytesAndTurnsEmptyIntoABlank) {
  // An empty string becomes one blank followed by NUL. Longer text keeps 15 bytes, index 0 to 14,
  // and byte 15 is NUL.
  EXPECT_EQ(functionKeyString("")[0], ' ');
  EXPECT_EQ(functionKeyString("")[1], 0);
  const FunctionKeyString s = functionKeyString("0123456789abcdefghij");
  EXPECT_EQ(s[14], 'e');
  EXPECT_EQ(s[15], 0);
}

}  // namespace
}  // namespace kestra::platform
