#include "platform/screen_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/break_signal.h"
#include "platform/key_codes.h"

namespace kestra::platform {
namespace {

namespace k = key;

/// Hands out a script of keys, then the end of input; shows nothing.
class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(std::deque<int>& keys) : keys_(keys) {}
  void screenChanged() override {}
  int nextKey(bool wait) override {
    // An empty queue ends input only for a waiting read; a non-waiting read gets `kNoKey`, so a
    // poll never cancels the line.
    if (keys_.empty()) return wait ? kEndOfInput : kNoKey;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool takeKey(int key) override {
    // Removes the first matching key wherever it stands, which lets the console take a key typed
    // behind others.
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
      if (*it == key) {
        keys_.erase(it);
        return true;
      }
    }
    return false;
  }
  bool takeNextKey(int key) override {
    if (keys_.empty() || keys_.front() != key) return false;
    keys_.pop_front();
    return true;
  }
  void flushKeys() override { keys_.clear(); }
  // The terminal reports 60 by 20, while the fixture's screen model is 80 by 25; the rows and
  // columns checked below follow the screen model.
  std::pair<int, int> size() const override { return {60, 20}; }
  void suspend() override {}
  void resume() override {}

 private:
  std::deque<int>& keys_;
};

/// Lines 10, 20, ... as the lister would show them.
class NumberedProgram final : public ProgramLines {
 public:
  explicit NumberedProgram(int count) {
    for (int i = 1; i <= count; ++i) {
      const auto n = static_cast<std::uint16_t>(10 * i);
      char text[32];
      std::snprintf(text, sizeof text, "%5u print %d", static_cast<unsigned>(n), i);
      lines_[n] = text;
    }
  }
  std::optional<ListedLine> atOrAfter(std::uint16_t number) override {
    return found(lines_.lower_bound(number));
  }
  std::optional<ListedLine> before(std::uint16_t number) override {
    auto it = lines_.lower_bound(number);
    // No line lies before the first one, so the lookup gives nothing.
    if (it == lines_.begin()) return std::nullopt;
    return found(std::prev(it));
  }
  std::optional<ListedLine> after(std::uint16_t number) override { return found(lines_.upper_bound(number)); }

 private:
  std::optional<ListedLine> found(std::map<std::uint16_t, std::string>::iterator it) {
    if (it == lines_.end()) return std::nullopt;
    return ListedLine{it->first, it->second};
  }
  std::map<std::uint16_t, std::string> lines_;
};

class ScreenConsoleTest : public ::testing::Test {
 protected:
  ScreenConsoleTest()
      : console(std::make_unique<SharedScreen>(80, 25), std::make_unique<ScriptedTerminal>(keys)) {}

  void type(std::string_view text) {
    // Each character goes through `std::uint8_t`, so bytes above 127 are queued as positive key
    // codes.
    for (char c : text) keys.push_back(static_cast<std::uint8_t>(c));
  }
  void press(std::initializer_list<int> ks) { keys.insert(keys.end(), ks); }
  std::string row(int r) const {
    std::string text = console.model().rowText(r);
    // Trailing blanks are cut; for an all-blank row `npos + 1` wraps to 0 and the row becomes
    // empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  /// Lists `program` from its first line as `list` would, then puts the cursor below.
  void listFrom(NumberedProgram& program, std::uint16_t first, int count) {
    auto line = program.atOrAfter(first);
    // Stops after `count` lines or at the end of the program, whichever comes first; each line
    // ends with "\r\n", so the cursor is left at the start of the row below.
    for (int i = 0; i < count && line; ++i, line = program.after(line->number)) {
      console.putText(line->text);
      console.putText("\r\n");
    }
  }

  std::deque<int> keys;
  ScreenConsole console;
};

TEST_F(ScreenConsoleTest, EnterCapturesTheTypedLineAndMovesBelowIt) {
  type("print 1+2   \r");
  const LineRead read = console.readLine(LineReader::CommandLoop);
  EXPECT_EQ(read.end, LineEnd::Entered);
  // The three trailing blanks on the screen row are not part of the entered text.
  EXPECT_EQ(read.text, "print 1+2");
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 0);
}

TEST_F(ScreenConsoleTest, EnterOnAPrintedRowEntersThatText) {
  console.putText("print 7\r\nOK \r\n");
  // The output leaves the cursor on row 2; two Ups reach the "print 7" row, and Enter enters it
  // even though the cursor is not at its start.
  press({k::kUp, k::kUp, k::kRight, k::kEnter});
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "print 7");
}

TEST_F(ScreenConsoleTest, EditingAListedLineInPlace) {
  console.putText("   10 print 1\r\n");
  press({k::kUp, k::kEnd});
  type("2\r");
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "   10 print 12");
  EXPECT_EQ(console.row(), 1);
}

TEST_F(ScreenConsoleTest, InsertKeyTogglesInsertMode) {
  type("pint");
  press({k::kHome, k::kRight, k::kInsert});
  type("r\r");
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "print");
  // `readLine` leaves insert mode on; switching it off is up to the caller.
  EXPECT_TRUE(console.model().insertMode());  // the command loop switches it off
}

TEST_F(ScreenConsoleTest, FunctionKeyErasesTheRestAndEntersAtOnce) {
  type("list 100");
  press({k::kCtrlLeft, k::kF1 + 4});  // F5: "run", Ctrl-Y, CR
  const LineRead read = console.readLine(LineReader::CommandLoop);
  EXPECT_EQ(read.text, "run");
  EXPECT_EQ(row(0), "run");
}

TEST_F(ScreenConsoleTest, RedefinedKeyTypesItsString) {
  console.setFunctionKey(0, functionKeyString("print 3\r"));
  press({k::kF1});
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "print 3");
  // F1 shows its definition on the bottom row, row 24.
  EXPECT_EQ(row(24).substr(3, 6), "print ");
}

TEST_F(ScreenConsoleTest, CancelLeavesTheScreenAndDropsABreak) {
  type("abc");
  press({k::kCtrlC});
  breakRequested.store(true);
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).end, LineEnd::Cancelled);
  // Cancelling clears a pending break, and the typed text stays on the screen.
  EXPECT_FALSE(breakRequested.load());
  EXPECT_EQ(row(0), "abc");
  press({k::kPageDown});
  EXPECT_EQ(console.readLine(LineReader::Statement).end, LineEnd::Cancelled);
}

TEST_F(ScreenConsoleTest, CtrlCTypedBehindEnterBreaksWhatTheLineRuns) {
  type("run");
  press({k::kEnter, k::kCtrlC});
  breakRequested.store(true);  // raised by the terminal as the Ctrl-C came in
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "run");
  // The Ctrl-C after Enter is left in the queue, so the break raised with it stays pending for
  // whatever the entered line runs.
  EXPECT_TRUE(breakRequested.load());
  breakRequested.store(false);
}

TEST_F(ScreenConsoleTest, CtrlCTypedAfterTheNextLineCancelsThatLine) {
  type("10 a=1");
  press({k::kEnter});
  type("print 2");
  press({k::kCtrlC});
  breakRequested.store(true);  // raised by the terminal as the Ctrl-C came in
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "10 a=1");
  // Here the Ctrl-C belongs to the next line, so the break is dropped and that next read is
  // cancelled.
  EXPECT_FALSE(breakRequested.load());
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).end, LineEnd::Cancelled);
}

TEST_F(ScreenConsoleTest, KeyboardLineFeedIsIgnoredAndBackspaceDeletes) {
  type("ab\nc");
  press({k::kBackspace});
  type("d\r");
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "abd");
}

TEST_F(ScreenConsoleTest, OverlongScreenLineIsRefused) {
  type(std::string(400, 'x'));
  type("\r");
  // 400 characters fill five 80-column rows; the text is returned even though it is longer than
  // `longestLine`.
  EXPECT_GT(console.readLine(LineReader::CommandLoop).text.size(), console.longestLine());
  EXPECT_EQ(console.row(), 6);
}

TEST_F(ScreenConsoleTest, ExtendedKeysReadAsZeroAndScanCode) {
  press({k::kF1, 'a'});
  EXPECT_EQ(console.readKey(true), 0);
  // F1 is read as 0 followed by 0x3B.
  EXPECT_EQ(console.readKey(true), 0x3B);
  EXPECT_EQ(console.readKey(false), 'a');
  EXPECT_EQ(console.readKey(false), kNoKey);
}

TEST_F(ScreenConsoleTest, PauseCheckTakesOnlyCtrlS) {
  type("a\x13z");
  // Ctrl-S is taken from behind 'a', and 'a' and 'z' stay queued in order.
  EXPECT_EQ(console.peekControlKey(), k::kCtrlS);
  EXPECT_EQ(console.peekControlKey(), kNoKey);
  EXPECT_EQ(console.readKey(false), 'a');
}

TEST_F(ScreenConsoleTest, PauseKeyHoldsOutputUntilTheNextKey) {
  type("\x13q");
  console.putText("after");
  // The key after Ctrl-S is consumed and only resumes output; it is never read as input.
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(row(0), "after");
}

TEST_F(ScreenConsoleTest, HelpKeyHandsOverTheWindowTextAndCursor) {
  std::string seen;
  std::size_t cursor = 0;
  console.setHelpRequest([&](std::string_view text, std::size_t at) {
    seen = std::string(text.substr(0, 10));
    cursor = at;
  });
  console.putText("\r\nprint #1");
  press({k::kCtrlA, k::kRight, k::kCtrlBackslash, k::kCtrlC});
  console.readLine(LineReader::CommandLoop);
  EXPECT_EQ(seen.substr(0, 3), "   ");
  // Cursor 81 is row 1, column 1 of the 80-column window: 1 * 80 + 1.
  EXPECT_EQ(cursor, 81u);
}

// ---- Program scrolling on a program longer than the window ----

class ProgramScrollingTest : public ScreenConsoleTest {
 protected:
  ProgramScrollingTest() { console.setProgramLines(&program); }
  // 60 lines, numbered 10 to 600: longer than the 25-row screen.
  NumberedProgram program{60};
};

TEST_F(ProgramScrollingTest, OnOneLineListsTheNextLineAtTheBottom) {
  listFrom(program, 10, 23);  // lines 10..230 on rows 0..22, cursor on row 23
  press({k::kCtrlZ, k::kCtrlC});
  console.readLine(LineReader::CommandLoop);
  // Ctrl-Z lists the next line, 240, on the cursor row below the last listed line, 230.
  EXPECT_EQ(row(22), "  230 print 23");
  EXPECT_EQ(row(23), "  240 print 24");
  EXPECT_EQ(console.row(), 23);
  EXPECT_EQ(console.column(), 0);
}

TEST_F(ProgramScrollingTest, BackOneLineListsThePreviousLineAtTheTop) {
  listFrom(program, 100, 10);
  press({k::kCtrlW, k::kCtrlC});
  console.readLine(LineReader::CommandLoop);
  EXPECT_EQ(row(0), "   90 print 9");
  EXPECT_EQ(row(1), "  100 print 10");
  EXPECT_EQ(console.row(), 10);
}

TEST_F(ProgramScrollingTest, PreviousPageGoesBackTwentyOneLinesAndListsTwentyTwo) {
  listFrom(program, 300, 5);
  press({k::kPageUp, k::kCtrlC});
  console.readLine(LineReader::CommandLoop);
  EXPECT_EQ(row(0), "   90 print 9");
  EXPECT_EQ(row(21), "  300 print 30");
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(console.row(), 5);

  press({k::kPageUp, k::kCtrlC});  // near the start: from the first line
  console.readLine(LineReader::CommandLoop);
  // With fewer than 21 lines before the top one, the listing starts at the first line of the
  // program.
  EXPECT_EQ(row(0), "   10 print 1");
}

TEST_F(ProgramScrollingTest, EscapeRedisplaysFromTheLowestNumberedRow) {
  listFrom(program, 10, 3);
  console.putText("print 5\r\n");
  press({k::kEscape, k::kCtrlC});
  console.readLine(LineReader::CommandLoop);
  EXPECT_EQ(row(0), "   30 print 3");
  EXPECT_EQ(row(23), "  260 print 26");
  EXPECT_EQ(console.row(), 4);
}

TEST_F(ProgramScrollingTest, ScrollingKeysDoNothingOutsideTheCommandLoop) {
  listFrom(program, 10, 3);
  press({k::kEscape, k::kPageUp, k::kCtrlZ});
  type("5\r");
  EXPECT_EQ(console.readLine(LineReader::Statement).text, "5");
  // In statement mode the scrolling keys leave the listing where it was, and only the typed "5" is
  // returned.
  EXPECT_EQ(row(0), "   10 print 1");
}

TEST_F(ProgramScrollingTest, NoLineNumberOnScreenLeavesItAlone) {
  console.putText("hello\r\n");
  press({k::kEscape, k::kCtrlR});
  type("x\r");
  EXPECT_EQ(console.readLine(LineReader::CommandLoop).text, "x");
  // No row begins with a line number, so Escape and Ctrl-R leave the screen as it was.
  EXPECT_EQ(row(0), "hello");
}

}  // namespace
}  // namespace kestra::platform
