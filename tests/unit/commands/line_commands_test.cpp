/*
 * Exercises the line commands (renum, delete, new and revive, label tables, list, vlist, xref,
 * vxref, vchg, auto and edit) on a StoreFixture machine. Each test types numbered lines with
 * type(), puts the command on the direct line with direct(), calls the matching text::exec
 * function, and judges the result through listing(), takeOutput(), textBytes() or the message
 * errorOf() reports. A rule checked again and again is that a refused command leaves the program
 * bytes as they were.
 */
#include "commands/line_commands.h"

#include <algorithm>

#include "exec/linking.h"
#include "text/cache_states.h"
#include "text/label_table.h"
#include "unit/text/store_fixture.h"

namespace kestra::testing {
namespace {

using LineCommandsTest = StoreFixture;

TEST_F(LineCommandsTest, RenumRenumbersLinesAndReferences) {
  type({"5 goto 9", "7 gosub 5:restore 7", "9 if a then 7 else 5"});
  direct("renum");
  EXPECT_FALSE(text::execRenum(m));
  EXPECT_EQ(listing(), "   10   goto 30\n   20   gosub 10:restore 20\n   30   if A then 20 else 10\n");
  EXPECT_FALSE(m.store.resolved);
  direct("renum 100,20");
  text::execRenum(m);
  EXPECT_EQ(listing(), "   10   goto 110\n  100   gosub 10:restore 100\n  110   if A then 100 else 10\n");
}

TEST_F(LineCommandsTest, RenumRefusals) {
  struct Case {
    const char* program[3];
    const char* command;
    Msg error;
  };
  const Case cases[] = {
      {{"5 print", "7 print", "9 print"}, "renum 5,7", Msg::CannotDo},      // not above line 5
      {{"5 print", "7 print", "9 print"}, "renum 10,10", Msg::CannotDo},    // no line from 10 on
      {{"5 print", "7 print", "9 print"}, "renum 65520", Msg::CannotDo},    // 65520 + 30 > 65535
      {{"5 goto 8", "7 print", "9 print"}, "renum", Msg::UndefinedLine},     // missing target
      {{"5 print", "7 goto x", "9 print"}, "renum", Msg::UndefinedLine},     // not a line or label
  };
  for (const Case& c : cases) {
    text::resetProgramStore(m);
    type({c.program[0], c.program[1], c.program[2]});
    const std::string before = listing();
    direct(c.command);
    EXPECT_EQ(errorOf([&] { text::execRenum(m); }), c.error) << c.command;
    // References are put back in unresolved form so the listing can be compared as text with the
    // one taken before.
    text::undoResolvedReferences(m);
    EXPECT_EQ(listing(), before) << c.command;
  }
  // The report names the line holding a bad reference.
  EXPECT_EQ(text::lineHolding(m, m.run.pc), m.dataWord(m.layout.textStart));
  // renum 100,7 on 5, 7, 9 gives 5, 100, 110.
  text::resetProgramStore(m);
  type({"5 print", "7 print", "9 print"});
  direct("renum 100,7");
  text::execRenum(m);
  EXPECT_EQ(listing(), "    5   print\n  100   print\n  110   print\n");
}

TEST_F(LineCommandsTest, DeleteRangesAndRefusals) {
  type({"10 a", "20 b", "30 c", "40 d", "50 e"});
  direct("delete 20-40");
  EXPECT_FALSE(text::execDelete(m));
  EXPECT_EQ(listing(), "   10   A\n   50   E\n");
  for (const char* refused : {"delete 100-", "delete", "delete 45-49", "delete 60"}) {
    direct(refused);
    EXPECT_EQ(errorOf([&] { text::execDelete(m); }), Msg::SyntaxError) << refused;
  }
  direct("delete -10");
  text::execDelete(m);
  EXPECT_EQ(listing(), "   50   E\n");
  direct("delete 50-65535");
  text::execDelete(m);
  EXPECT_EQ(listing(), "");
  // An empty program still keeps two bytes of the text area in use.
  EXPECT_EQ(text::freeTextBytes(m), m.layout.textCapacity - 2);
}

// revive changes nothing while a program is present, whether it is the old one or a line typed
// after new.
TEST_F(LineCommandsTest, NewThenReviveBringsTheProgramBack) {
  type({"10 *top print 1", "20 if a then goto *top", "30 rem done"});
  const std::vector<std::uint8_t> before = textBytes();
  direct("new");
  EXPECT_FALSE(text::execNew(m));
  EXPECT_EQ(listing(), "");
  direct("revive");
  EXPECT_FALSE(text::execRevive(m));
  EXPECT_EQ(textBytes(), before);
  // With a program present, revive does nothing.
  direct("revive");
  text::execRevive(m);
  EXPECT_EQ(textBytes(), before);
  // After new and a typed line, revive does nothing either.
  direct("new");
  text::execNew(m);
  type({"5 print 5"});
  direct("revive");
  text::execRevive(m);
  EXPECT_EQ(listing(), "    5   print 5\n");
}

// After new the word at textStart is zero but the old lines stay in memory for revive to check.
// Each damage goes into the second line; revive must refuse and leave the program empty, and once
// the saved word is put back the same revive succeeds, so the refusal altered nothing else.
TEST_F(LineCommandsTest, ReviveRefusesADamagedOldText) {
  type({"10 print 1", "20 print 2", "30 print 3"});
  // The first line's link word holds the address of the second line.
  const std::uint16_t second = m.dataWord(m.layout.textStart);
  struct Damage {
    const char* what;
    std::uint16_t offset;  // from the second line's link field
    std::uint16_t value;
  };
  const Damage damages[] = {
      {"link leaves the text area", 0, 0xFFF0},
      {"link points backwards", 0, static_cast<std::uint16_t>(m.layout.textStart + 2)},
      {"line numbers not ascending", 2, 5},
      {"bytes that are not tokens", 5, 0xFFFF},
      {"first line's code overwritten", static_cast<std::uint16_t>(m.layout.textStart + 5 - second), 0xF7F7},
  };
  for (const Damage& d : damages) {
    direct("new");
    text::execNew(m);
    // The sum is taken in 16 bits, so the last case wraps: second + (textStart + 5 - second) lands
    // on textStart + 5, inside the first line.
    const std::uint16_t at = static_cast<std::uint16_t>(second + d.offset);
    const std::uint16_t saved = m.dataWord(at);
    m.setDataWord(at, d.value);
    direct("revive");
    EXPECT_EQ(errorOf([&] { text::execRevive(m); }), Msg::CannotDo) << d.what;
    EXPECT_EQ(listing(), "") << d.what;
    EXPECT_EQ(m.dataWord(m.layout.textStart), 0) << d.what;
    m.setDataWord(at, saved);
    direct("revive");
    text::execRevive(m);
    EXPECT_EQ(listing(), "   10   print 1\n   20   print 2\n   30   print 3\n") << d.what;
  }
  // The whole old text overwritten by zeros but the first number: revive must not crash.
  direct("new");
  text::execNew(m);
  std::fill(m.data(m.layout.textStart + 5), m.data(m.layout.textStart + m.layout.textCapacity), 0);
  direct("revive");
  EXPECT_EQ(errorOf([&] { text::execRevive(m); }), Msg::CannotDo);
}

TEST_F(LineCommandsTest, LabelErrorsNameTheOffendingLine) {
  type({"10 *loop print 1", "20 *Loop print 2"});
  EXPECT_EQ(errorOf([&] { text::buildLabelTable(m); }), Msg::LabelDuplicate);
  EXPECT_EQ(text::lineNumberAt(m, text::lineHolding(m, m.run.pc)), 20);
  EXPECT_FALSE(m.store.labelsValid);

  text::resetProgramStore(m);
  for (int i = 1; i <= 101; ++i) type({std::to_string(i) + " *l" + std::to_string(i) + " print"});
  EXPECT_EQ(errorOf([&] { text::buildLabelTable(m); }), Msg::LabelsTooMany);
  EXPECT_EQ(text::lineNumberAt(m, text::lineHolding(m, m.run.pc)), 101);
  type({"101"});
  text::buildLabelTable(m);
  EXPECT_EQ(m.store.labelCount, 100);
}

// A list range may name its ends by line number, by label (case ignored) or by fn name, with
// either end open. A number between lines lists nothing without error, while an unknown label is
// Undefined line.
TEST_F(LineCommandsTest, LabelLookupAndRanges) {
  type({"10 print", "20 fn*sq(x)=x*x", "30 *Done end"});
  direct("list *done");
  text::execList(m);
  EXPECT_EQ(takeOutput(), "   30   *Done:end\n");
  direct("list fnsq-");
  text::execList(m);
  EXPECT_EQ(takeOutput(), "   20   fnSq(X)=X*X\n   30   *Done:end\n");
  direct("list -20");
  text::execList(m);
  EXPECT_EQ(takeOutput(), "   10   print\n   20   fnSq(X)=X*X\n");
  direct("list 15");
  text::execList(m);
  EXPECT_EQ(takeOutput(), "");
  direct("list *nowhere");
  EXPECT_EQ(errorOf([&] { text::execList(m); }), Msg::UndefinedLine);
  direct("list 10-x");
  EXPECT_EQ(errorOf([&] { text::execList(m); }), Msg::SyntaxError);
}

TEST_F(LineCommandsTest, VlistOrdersByTypeLengthAndName) {
  type({"10 b=1:a=2", "20 c%=3:x(1)=4:bb#=5:Ab=6"});
  direct("vlist");
  text::execVlist(m);
  EXPECT_EQ(takeOutput(), "C% , A , Ab , B , X() , Bb# , \n");
  direct("vlist 20");
  text::execVlist(m);
  EXPECT_EQ(takeOutput(), "C% , Ab , X() , Bb# , \n");
}

TEST_F(LineCommandsTest, XrefListsLineAndLabelReferences) {
  type({"10 *top goto 30", "20 gosub *top:if a then 30 else 10", "30 goto *top"});
  direct("xref");
  text::execXref(m);
  EXPECT_EQ(takeOutput(),
            "\n"
            "                             10  :    20 ,\n"
            "*Top                     (   10) :    20 ,    30 ,\n"
            "                             30  :    10 ,    20 ,\n");
}

TEST_F(LineCommandsTest, VxrefListsEveryReference) {
  type({"10 a=a+1:b%=2", "20 print a;b%"});
  direct("vxref");
  text::execVxref(m);
  EXPECT_EQ(takeOutput(), "\nB%          10 ,    20 ,\nA           10 ,    10 ,    20 ,\n");
  direct("vxref a");
  text::execVxref(m);
  EXPECT_EQ(takeOutput(), "\nA           10 ,    10 ,    20 ,\n");
  direct("vxref 10");
  EXPECT_EQ(errorOf([&] { text::execVxref(m); }), Msg::SyntaxError);
}

TEST_F(LineCommandsTest, VchgRenamesFromTheStartLine) {
  type({"10 a=1", "20 print a+ab", "30 a=a*2"});
  direct("vchg a to b%");
  EXPECT_FALSE(text::execVchg(m));
  EXPECT_EQ(listing(), "   10   B%=1\n   20   print B%+Ab\n   30   B%=B%*2\n");
  direct("vchg 30, b% to longname");
  text::execVchg(m);
  EXPECT_EQ(listing(), "   10   B%=1\n   20   print B%+Ab\n   30   Longname=Longname*2\n");
  const std::vector<std::uint8_t> before = textBytes();
  direct("vchg b% to c()");
  EXPECT_EQ(errorOf([&] { text::execVchg(m); }), Msg::TypeMismatch);
  direct("vchg 10 to c");
  EXPECT_EQ(errorOf([&] { text::execVchg(m); }), Msg::SyntaxError);
  EXPECT_EQ(textBytes(), before);
}

// Lines of over 200 bytes are added until at most 300 bytes are free, so lengthening A to a
// 21-letter name in every line cannot fit, and no byte of the text may change.
TEST_F(LineCommandsTest, VchgThatDoesNotFitLeavesTheTextUnchanged) {
  const std::string body(200, 'z');
  int number = 1;
  while (text::freeTextBytes(m) > 300) type({std::to_string(number++) + " a=1 '" + body});
  const std::vector<std::uint8_t> before = textBytes();
  direct("vchg a to averyveryverylongname");
  EXPECT_EQ(errorOf([&] { text::execVchg(m); }), Msg::TextAreaFull);
  EXPECT_EQ(textBytes(), before);
}

// After linking, TOTAL lists in the spelling Total, and list leaves the variables linked.
TEST_F(LineCommandsTest, ListKeepsLinksAndShowsTheFirstSpelling) {
  type({"10 Total=1", "20 print TOTAL"});
  exec::linkProgram(m);
  direct("list");
  text::execList(m);
  EXPECT_EQ(takeOutput(), "   10   Total=1\n   20   print Total\n");
  EXPECT_TRUE(m.vars.linked);
}

// With no number auto offers ten past the last line; with a number it offers that line, and an
// existing line is offered together with its text. Each offer after the first begins with a new
// line.
TEST_F(LineCommandsTest, AutoOffersTheNextNumber) {
  type({"10 print 1", "20   print 2"});
  direct("auto");
  text::execAuto(m);
  EXPECT_TRUE(m.shell.autoMode);
  text::offerAutoLine(m);
  EXPECT_EQ(takeOutput(), "   30   ");
  direct("auto 100");
  text::execAuto(m);
  text::offerAutoLine(m);
  EXPECT_EQ(takeOutput(), "\n  100   ");
  direct("auto 20");
  text::execAuto(m);
  text::offerAutoLine(m);
  EXPECT_EQ(takeOutput(), "\n   20   print 2");
  // The offer runs outside any statement: a damaged text ends auto mode instead of raising.
  m.setDataWord(m.layout.textStart, 0x0100);
  EXPECT_EQ(errorOf([&] { text::offerAutoLine(m); }), std::nullopt);
  EXPECT_FALSE(m.shell.autoMode);
}

TEST_F(LineCommandsTest, EditListsTheLinesBeforeTheWantedOne) {
  for (int i = 1; i <= 30; ++i) type({std::to_string(i * 10) + " print " + std::to_string(i)});
  direct("edit 200");
  EXPECT_FALSE(text::execEdit(m));
  const std::string out = takeOutput();
  EXPECT_EQ(out.substr(0, 16), "  100   print 10");  // ten lines before line 200
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 21);  // 24 rows: the last one without a new line
  // The current line is the wanted one, not the last line listed.
  EXPECT_EQ(m.store.currentLine, 200);
}

}  // namespace
}  // namespace kestra::testing
