/*
 * Checks that storeLine keeps numbered lines in the machine's text area in order of their numbers,
 * replaces a line typed again, deletes a line typed as a bare number, and keeps the free byte
 * count exact. A line that does not fit raises TextAreaFull with the text unchanged. Damaged links
 * raise SyntaxError from finding, storing and listing. Storing a line undoes resolved line
 * references and filled slots. All lines go in through StoreFixture, whose type() codes and stores
 * each line in turn.
 */
#include "text/program_store.h"

#include "commands/line_commands.h"
#include "tests/unit/text/list_cases.h"
#include "tests/unit/text/store_fixture.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/line_text.h"

namespace kestra::testing {
namespace {

using ProgramStoreTest = StoreFixture;


TEST_F(ProgramStoreTest, ListedTextCodesBackToTheStoredBytes) {
  for (const ListCase& c : kListCases) {
    text::resetProgramStore(m);
    const std::vector<std::uint8_t> coded = code(c.typed);
    text::storeLine(m, coded);
    const std::string listed = text::listedText(m, m.layout.textStart);
    if (c.listed) {
      EXPECT_EQ(listed, c.listed) << c.typed;
    }
    const std::vector<std::uint8_t> again = code(listed);
    // The link is a position in the store, the placeholder 0 in freshly coded text.
    const std::vector<std::uint8_t> stored(m.data(m.layout.textStart + 2), m.data(m.store.textEnd - 2));
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin() + 2, again.end()), stored) << c.typed << " -> " << listed;
  }
}

TEST_F(ProgramStoreTest, StoresReplacesAndDeletesInOrder) {
  type({"30 print 3", "10 print 1", "20 print 2"});
  EXPECT_EQ(listing(), "   10   print 1\n   20   print 2\n   30   print 3\n");
  type({"20 print \"a much longer line than before\""});
  EXPECT_EQ(listing(), "   10   print 1\n   20   print \"a much longer line than before\"\n   30   print 3\n");
  type({"20 x"});
  // A bare line number deletes that line, and names list with a capital first letter.
  type({"10"});
  EXPECT_EQ(listing(), "   20   X\n   30   print 3\n");
  const std::vector<std::uint8_t> before = textBytes();
  type({"25"});  // deleting a line that does not exist changes nothing
  EXPECT_EQ(textBytes(), before);
  type({"20", "30"});
  EXPECT_EQ(listing(), "");
  // With every line gone, only the two bytes of the zero end word remain in use.
  EXPECT_EQ(text::freeTextBytes(m), m.layout.textCapacity - 2);
}

TEST_F(ProgramStoreTest, StoringSetsCurrentLineAndAutoState) {
  type({"40      print 1"});
  EXPECT_EQ(m.store.currentLine, 40);
  EXPECT_EQ(m.store.autoLast, 40);
  EXPECT_EQ(m.store.autoColumn, 6 + 5);
}

TEST_F(ProgramStoreTest, EmptyProgramHasTheWholeTextArea) {
  // The capacity depends on the build configuration's word limit; the large configuration is
  // checked again below.
  EXPECT_EQ(text::freeTextBytes(m), m.config.wordLimit == 542 ? 39935 : 37951);
}

// Fills the text area to exactly its capacity; one more byte is refused with the text unchanged.
TEST_F(ProgramStoreTest, TextAreaFullAtTheExactCapacity) {
  const std::string body(300, 'a');
  int number = 1;
  // Remark lines of 300 characters fill the area until at most 400 bytes are free, so one last
  // line can be sized to the byte.
  while (text::freeTextBytes(m) > 400) {
    type({std::to_string(number++) + " '" + body});
  }
  // A remark line of k characters stores 6 + 3 + k bytes (link, number, indent, rem, slot, text, CR).
  const int room = text::freeTextBytes(m);
  // For example, with 350 bytes free the remark gets 341 characters and stores 6 + 3 + 341 = 350
  // bytes.
  const std::string exact = std::to_string(number) + " '" + std::string(room - 9, 'b');
  const std::string over = exact + "b";
  const std::vector<std::uint8_t> before = textBytes();
  EXPECT_EQ(errorOf([&] { type({over}); }), Msg::TextAreaFull);
  EXPECT_EQ(textBytes(), before);
  type({exact});
  EXPECT_EQ(text::freeTextBytes(m), 0);
  // Replacing the last line by a longer one does not fit either; a shorter one does.
  EXPECT_EQ(errorOf([&] { type({exact + "c"}); }), Msg::TextAreaFull);
  type({std::to_string(number) + " 'short"});
  EXPECT_GT(text::freeTextBytes(m), 0);
}

TEST_F(ProgramStoreTest, DamagedLinksRaiseInsteadOfCrashing) {
  type({"10 print 1", "20 print 2", "30 print 3"});
  const std::uint16_t second = m.dataWord(m.layout.textStart);
  struct Damage {
    const char* what;
    std::uint16_t link;
  };
  const Damage damages[] = {
      {"points back at itself", second},
      {"points before the text", 0x0100},
      {"points past the text end", static_cast<std::uint16_t>(m.store.textEnd + 40)},
      {"does not follow a CR", static_cast<std::uint16_t>(second + 7)},
  };
  for (const Damage& d : damages) {
    const std::uint16_t saved = m.dataWord(second);
    m.setDataWord(second, d.link);
    EXPECT_EQ(errorOf([&] { text::findLine(m, 30); }), Msg::SyntaxError) << d.what;
    EXPECT_EQ(errorOf([&] { type({"25 print 9"}); }), Msg::SyntaxError) << d.what;
    // execList reads its arguments from the direct line, so the command is placed there first.
    direct("list");
    EXPECT_EQ(errorOf([&] { text::execList(m); }), Msg::SyntaxError) << d.what;
    // The link is put back after each damage so that the next one starts from a sound text.
    m.setDataWord(second, saved);
  }
  // Bytes that are not tokens.
  *m.data(text::codeStartOf(second)) = 0xF9;
  direct("vlist");
  EXPECT_EQ(errorOf([&] { text::execVlist(m); }), Msg::SyntaxError);
  // `new` still empties a damaged text, even one that was linked and resolved.
  m.vars.linked = true;
  m.store.resolved = true;
  direct("new");
  EXPECT_EQ(errorOf([&] { text::execNew(m); }), std::nullopt);
  EXPECT_EQ(listing(), "");
  type({"10 print 1"});
  EXPECT_EQ(listing(), "   10   print 1\n");
}

TEST_F(ProgramStoreTest, StoringUndoesResolvedReferencesAndSlots) {
  type({"10 goto 30", "20 if a then 10", "30 end"});
  const std::vector<std::uint8_t> clean = textBytes();
  text::resolveLineReferences(m);
  EXPECT_TRUE(m.store.resolved);
  EXPECT_NE(textBytes(), clean);
  // A filled slot: the `if` slot of line 20.
  const std::uint16_t line20 = m.dataWord(m.layout.textStart);
  m.setDataWord(text::codeStartOf(line20) + 1, 0x1234);
  m.store.slotsFilled = true;
  type({"15 print"});
  EXPECT_FALSE(m.store.resolved);
  EXPECT_FALSE(m.store.slotsFilled);
  EXPECT_EQ(listing(), "   10   goto 30\n   15   print\n   20   if A then 10\n   30   end\n");
  type({"15"});
  EXPECT_EQ(textBytes(), clean);
}

}  // namespace
}  // namespace kestra::testing

namespace kestra::testing {
namespace {

class LargeProgramStoreTest : public StoreFixture {
 protected:
  LargeProgramStoreTest() : StoreFixture(kLarge32) {}
};

TEST_F(LargeProgramStoreTest, TextAreaFullAtTheLargeCapacity) {
  EXPECT_EQ(text::freeTextBytes(m), 37951);
  const std::string body(300, 'a');
  int number = 1;
  while (text::freeTextBytes(m) > 400) type({std::to_string(number++) + " '" + body});
  const int room = text::freeTextBytes(m);
  const std::string exact = std::to_string(number) + " '" + std::string(room - 9, 'b');
  EXPECT_EQ(errorOf([&] { type({exact + "b"}); }), Msg::TextAreaFull);
  type({exact});
  EXPECT_EQ(text::freeTextBytes(m), 0);
}

}  // namespace
}  // namespace kestra::testing
