// The file selector on the screen, driven by scripted keys: the highlight moves and wraps over the
// cells, Enter and Escape end it, and another key shows the beginning of the highlighted file.
#include "files/screen_selector.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/program_image.h"
#include "platform/key_codes.h"
#include "text/cache_states.h"
#include "unit/text/store_fixture.h"

namespace kestra::files {
namespace {

namespace key = platform::key;

// The selector reads an extended key as a 0 followed by its scan code, so only the low byte of
// each key code is kept; the scripts below pair every such code with a leading 0, as in {0,
// kRight}.
constexpr int kRight = key::kRight & 0xFF;
constexpr int kLeft = key::kLeft & 0xFF;
constexpr int kUp = key::kUp & 0xFF;
constexpr int kDown = key::kDown & 0xFF;
constexpr int kF1 = key::kF1 & 0xFF;
constexpr int kPageDown = key::kPageDown & 0xFF;
constexpr int kPageUp = key::kPageUp & 0xFF;

/// Hands out scripted keys (an extended key as 0 and its scan code), then the end of input.
class ScriptedConsole final : public testing::RecordingConsole {
 public:
  ScriptedConsole() : RecordingConsole(View::Raw) {}
  std::deque<int> keys;
  // The argument is ignored. Once the script is used up it returns the end of input, which the
  // selector takes as a cancel (see the empty script near the end of the first test).
  int readKey(bool) override {
    if (keys.empty()) return platform::kEndOfInput;
    const int k = keys.front();
    keys.pop_front();
    return k;
  }
};

/// A scratch directory made current for the test.
class SelectorTest : public testing::StoreFixture {
 protected:
  // mkdtemp gives a fresh directory for each test. It is made current so that the relative names
  // used by write() and the names the selector lists all refer to it. The fixture's machine owns
  // the scripted console, so only a raw pointer to it is kept here.
  void SetUp() override {
    char pattern[] = "/tmp/kestra-selector-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_);
    auto console = std::make_unique<ScriptedConsole>();
    console_ = console.get();
    m.console = std::move(console);
  }
  // The old directory is made current again before the scratch one is removed, so the process is
  // not left in a deleted directory.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(scratch_);
  }

  static void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  // Each call replaces the script and clears the recorded output, so a later search of
  // console_->out sees only what this selection drew. The empty pattern is passed as it stands.
  Selection select(std::initializer_list<int> keys, SelectorMode mode = SelectorMode::Programs) {
    console_->keys.assign(keys);
    console_->out.clear();
    return offerFilesOnScreen(m, "", mode);
  }

  ScriptedConsole* console_ = nullptr;

 private:
  std::filesystem::path scratch_;
  std::filesystem::path previous_;
};

TEST_F(SelectorTest, ArrowKeysMoveAndWrapOverTheCells) {
  // Seven programs: five cells on the first row of 80 columns, two on the second.
  for (const char* name : {"A.ZQ", "B.ZQ", "C.ZQ", "D.ZQ", "E.ZQ", "F.ZQ", "G.ZQ"}) write(name, {0, 0});
  // This is not a program, so it is left out in the Programs mode. It shows up only in the
  // AllFiles mode of the last check, where it is the last entry: a left from the first cell
  // reaches it.
  write("notes.txt", {'x'});
  struct Case {
    const char* what;
    std::initializer_list<int> keys;
    const char* chosen;
  };
  // Traced over cells 0 to 4 (A to E) on the first row and 5 to 6 (F, G) on the second. Seven
  // rights go round to A. Down from A gives F, and down again gives A. Up from the top row gives
  // F. Three rights reach D, and down stays on D because the second row has no fourth cell.
  const Case cases[] = {
      {"the first cell", {key::kEnter}, "A.ZQ"},
      {"right past the last cell", {0, kRight, 0, kRight, 0, kRight, 0, kRight, 0, kRight, 0, kRight, 0, kRight,
                                    key::kEnter}, "A.ZQ"},
      {"left from the first cell", {0, kLeft, key::kEnter}, "G.ZQ"},
      {"down, and down again wraps", {0, kDown, key::kEnter}, "F.ZQ"},
      {"down twice", {0, kDown, 0, kDown, key::kEnter}, "A.ZQ"},
      {"up from the first row", {0, kUp, key::kEnter}, "F.ZQ"},
      {"down where the last row stops short", {0, kRight, 0, kRight, 0, kRight, 0, kDown, key::kEnter}, "D.ZQ"},
      {"a function key does nothing", {0, kF1, key::kEnter}, "A.ZQ"},
  };
  for (const Case& c : cases) {
    const Selection s = select(c.keys);
    EXPECT_EQ(s.outcome, Selection::Outcome::Chosen) << c.what;
    EXPECT_EQ(s.name, c.chosen) << c.what;
  }
  EXPECT_EQ(select({key::kEscape}).outcome, Selection::Outcome::Cancelled);
  EXPECT_EQ(select({}).outcome, Selection::Outcome::Cancelled);  // the end of input
  EXPECT_EQ(select({0, kLeft, key::kEnter}, SelectorMode::AllFiles).name, "notes.txt");
}

TEST_F(SelectorTest, ALongListIsShownAPageAtATime) {
  // 22 rows of 5 cells fit above the help line of a 25-row screen: 110 entries a page.
  for (int i = 0; i < 112; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.ZQ", i);
    write(name, {0, 0});
  }
  struct Case {
    const char* what;
    std::initializer_list<int> keys;
    const char* chosen;
  };
  // Page one holds P000 to P109 and page two holds P110 and P111. Page down lands on P110, and
  // left from it gives P109. Left from P000 goes round to P111. Two page downs go round to P000.
  // Page up from page one goes to P110, and right from there gives P111.
  const Case cases[] = {
      {"the next page", {0, kPageDown, key::kEnter}, "P110.ZQ"},
      {"before the first entry", {0, kLeft, key::kEnter}, "P111.ZQ"},
      {"back from the second page", {0, kPageDown, 0, kLeft, key::kEnter}, "P109.ZQ"},
      {"on over the last page", {0, kPageDown, 0, kPageDown, key::kEnter}, "P000.ZQ"},
      {"before the first page", {0, kPageUp, 0, kRight, key::kEnter}, "P111.ZQ"},
      {"down on a page of one row", {0, kPageDown, 0, kDown, key::kEnter}, "P110.ZQ"},
  };
  for (const Case& c : cases) EXPECT_EQ(select(c.keys).name, c.chosen) << c.what;
  select({0, kPageDown, key::kEscape});
  // Only the output after the last form feed is searched. That output is the drawing of the second
  // page, which must hold P110 and P111 but not P109.
  const std::string secondPage = console_->out.substr(console_->out.rfind('\x0c'));
  EXPECT_EQ(secondPage.find("P109"), std::string::npos);
  EXPECT_NE(secondPage.find("P110"), std::string::npos);
  EXPECT_NE(secondPage.find("P111"), std::string::npos);
}

TEST_F(SelectorTest, ListsProgramsWithSizeAndMarkAndTheHelpLine) {
  // A 250-byte program is made read-only for its owner. The expected cell holds the name without
  // its extension, then the mark and size columns as the selector writes them.
  write("PROG.ZQ", std::vector<std::uint8_t>(250, 1));
  std::filesystem::permissions("PROG.ZQ", std::filesystem::perms::owner_read);
  select({key::kEscape});
  EXPECT_NE(console_->out.find("PROG     p   3 "), std::string::npos) << console_->out;
  EXPECT_NE(console_->out.find("<RET>:select\t<ESC>:cancel\t<SPACE>:display contents\r\n"), std::string::npos);
}

TEST_F(SelectorTest, NoFileWhenNothingMatches) {
  write("other.txt", {'x'});
  // No name matches the program pattern, so the result is NoFile even though Enter is in the
  // script.
  EXPECT_EQ(select({key::kEnter}).outcome, Selection::Outcome::NoFile);
}

TEST_F(SelectorTest, ContentsShowWholeLinesOfACodedProgramOrTheText) {
  type({"10 print \"one\"", "20 print \"two\""});
  text::undoAllCaches(m);
  std::vector<std::uint8_t> coded = codedImage(m);
  write("A.ZQ", coded);
  coded.resize(coded.size() - 4);  // the second line cut: it is not listed
  write("B.ZQ", coded);
  write("C.ZQ", {'t', 'e', 'x', 't', '\n', 'm', 'o', 'r', 'e', 0x0C, '!'});
  struct Case {
    std::initializer_list<int> keys;
    const char* shown;
  };
  // Each script first moves to a file: none for A, right for B, and left from A round to C. Two
  // spaces show the contents. The cut image lists only its whole first line, and the text file's
  // line break comes out as CR LF.
  const Case cases[] = {
      {{' ', ' ', key::kEscape}, "   10   print \"one\"\r\n   20   print \"two\"\r\n"},
      {{0, kRight, ' ', ' ', key::kEscape}, "   10   print \"one\"\r\n\x0c"},
      {{0, kLeft, ' ', ' ', key::kEscape}, "text\r\nmore!\x0c"},
  };
  for (const Case& c : cases) {
    select(c.keys);
    EXPECT_NE(console_->out.find(c.shown), std::string::npos) << c.shown << "\n" << console_->out;
  }
}

}  // namespace
}  // namespace kestra::files
