/*
 * Tests statements that change settings and state beyond single variables. word sets the width of
 * long variables and rebuilds their storage. point and school change the decimal setting and
 * refuse while fractional values are stored. clr time records the day and time, and eval runs a
 * string as code. Each test types lines into a VariableFixture and reads output, values and
 * machine fields.
 */
#include "exec/simple_statements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "exec/variables.h"
#include "machine/messages.h"
#include "numbers/value.h"
#include "platform/clock.h"
#include "tests/unit/exec/variable_fixture.h"

namespace kestra::testing::vars {
namespace {

namespace tok = text::tok;

class Settings : public VariableFixture {};

TEST_F(Settings, DisplayDecimalsFollowThePointSetting) {
  struct Case {
    std::uint16_t point;
    bool school;
    std::uint16_t decimals;
  };
  constexpr Case kCases[] = {{4, false, 19}, {5, false, 24}, {10, false, 48}, {541, false, 2605},
                             {5, true, 17},  {4, true, 13},  {6, true, 20}};
  for (const auto& c : kCases) EXPECT_EQ(exec::displayDecimalsFor(c.point, c.school), c.decimals) << c.point;
}

TEST_F(Settings, WordReallocatesLongVariablesAndDropsArrays) {
  type("a=5: b#=6: c%=7: dim d(2), e%(1): d(2)=8");
  type("word 100");
  EXPECT_EQ(output(), "Words for long variables 100 (Words for internal calculation 542)\n");
  EXPECT_EQ(m.settings.wordSetting, 100);
  // word zeroes long and full-length values but keeps the short c%. It erases arrays, so the array
  // area is empty at the limit.
  EXPECT_EQ(valueOf("a"), integer(0));
  EXPECT_EQ(valueOf("b#"), integer(0));
  EXPECT_EQ(valueOf("c%"), integer(7));
  EXPECT_EQ(errorOf("x=d(2)"), Msg::UndefinedVariable);
  EXPECT_EQ(m.vars.arrayTop, m.vars.areaLimit);
  // Blocks of 13 paragraphs for the long variables (a, x), 68 for the full-length one.
  EXPECT_EQ(exec::longBlockParagraphs(m), 13);
  // 100 words of 16 bits hold magnitudes below 2^1600.
  EXPECT_EQ(errorOf("a=2^1599"), kNone);
  EXPECT_EQ(errorOf("a=2^1600"), Msg::Overflow);
}

TEST_F(Settings, WordRefusesBadArgumentsAndRoutines) {
  // -2 is accepted elsewhere, but -1, 1, 543 and 0 are out of range, and fractions or strings are
  // refused; the width stays 542.
  for (const char* bad : {"word 1", "word 543", "word -1", "word 2.5", "word \"a\"", "word 0"}) {
    EXPECT_EQ(errorOf(bad), Msg::IllegalParameter) << bad;
  }
  EXPECT_EQ(m.settings.wordSetting, 542);
  type("word -*");
  EXPECT_EQ(output(), "");
  for (const char* statement : {"word 50", "point 6", "dim q(1)", "erase q()"}) {
    m.run.routineDepth = 1;  // as inside a gosub
    EXPECT_EQ(errorOf(statement), Msg::CannotDo) << statement;
  }
  EXPECT_EQ(m.settings.wordSetting, 542);
}

TEST_F(Settings, WordThatDoesNotFitChangesNothing) {
  // A heap of 2 600 paragraphs: 60 long variables fit with word 8 (2 paragraphs each) but not
  // with word 375 (47 paragraphs each).
  m.plan = *planMemory(kStandard32, (7456u + 2600u) * 16u);
  exec::resetVariables(m);
  type("word -8");
  for (int part = 0; part < 2; ++part) {
    std::string line = "x=1";
    for (int i = 0; i < 30; ++i) line += ":v" + std::to_string(part * 30 + i) + "=1";
    // x plus v0 to v59 make 61 long variables, 122 paragraphs at width 8 against 2867 at 375.
    ASSERT_EQ(errorOf(line), kNone);
  }
  EXPECT_EQ(errorOf("word -375"), Msg::VariableAreaFull);
  EXPECT_EQ(m.settings.wordSetting, 8);
  EXPECT_EQ(valueOf("v59"), integer(1));
  // The refused width kept 8 and every value; width 100 fits at 13 paragraphs each and zeroes
  // them.
  EXPECT_EQ(errorOf("word -100"), kNone);
  EXPECT_EQ(valueOf("v59"), integer(0));
}

TEST_F(Settings, PointInsideAProgramRefusesWhileRealsAreStored) {
  // 1.5 is stored before point 6 runs, so point stays 4 with 19 decimals, the first row of the
  // table above.
  type("10 dim r(3): r(2)=1.5: point 6");
  type("20 print 1");
  EXPECT_EQ(errorOf("run"), Msg::FractionalNumberExists);
  EXPECT_EQ(m.settings.point, 4);
  EXPECT_EQ(m.settings.displayDecimals, 19);

  type("10 r=2: point 6");
  EXPECT_EQ(errorOf("run"), kNone);
  EXPECT_EQ(m.settings.point, 6);
}

TEST_F(Settings, SchoolRefusesToRescaleStoredReals) {
  type("a#=0.5");
  // school sets point 5, which would rescale the 0.5 held in a#.
  EXPECT_EQ(errorOf("school"), Msg::FractionalNumberExists);
  EXPECT_FALSE(m.settings.school);
  EXPECT_EQ(m.settings.point, 4);
  type("a#=0");
  type("school");
  EXPECT_TRUE(m.settings.school);
  EXPECT_EQ(m.settings.point, 5);
  // Matches displayDecimalsFor(5, true).
  EXPECT_EQ(m.settings.displayDecimals, 17);
  type("a=0.5");
  type("school");  // no change of the point setting, so nothing to refuse
  EXPECT_EQ(output(), "");
}

TEST_F(Settings, ClrTimeRecordsDayOfWeekAndTime) {
  const platform::LocalDateTime before = platform::localDateTime();
  type("clr time: x=1");
  // Bytes are the weekday in C encoding (Sunday 0), then hour, minute and second.
  const std::uint8_t* reference = m.data(m.layout.elapsedTime);
  using namespace std::chrono;
  const year_month_day date{year{before.year}, month(static_cast<unsigned>(before.month)),
                            day(static_cast<unsigned>(before.day))};
  EXPECT_EQ(reference[0], weekday{sys_days{date}}.c_encoding());
  const int recorded = reference[1] * 3600 + reference[2] * 60 + reference[3];
  const int expected = before.hour * 3600 + before.minute * 60 + before.second;
  // The record may fall up to one second after the time read before the statement.
  EXPECT_LE(recorded - expected, 1);
  EXPECT_GE(recorded - expected, 0);
  EXPECT_EQ(valueOf("x"), integer(1));
}

class Eval : public VariableFixture {
 protected:
  /// Stores in s a coded string: a zero byte, `code`, two zero bytes.
  void setCodedString(const Code& code) {
    // Typing s first makes it entry 0, whose value then gets a string header and the raw bytes.
    type("s=\"\"");
    Code bytes{0};
    bytes.insert(bytes.end(), code.begin(), code.end());
    bytes.push_back(0);
    bytes.push_back(0);
    exec::VarRef ref{tok::kLongVar, 0, m.dataWord(static_cast<std::uint16_t>(exec::entryOffset(m, 0) + exec::kEntryValueOffset)), 0};
    numbers::ValueRef v(m.mem.at(ref.linear()));
    v.setHeader(numbers::stringHeader(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), v.payload());
  }
};

TEST_F(Eval, CodedStringsRunOnlyWhenTheyAreCleanCode) {
  // print 7 : b = 3
  setCodedString(cat({{tok::kPrint}, num(7), {tok::kColon}, ref(tok::kLongVar, "B"), {tok::kEq}, num(3), {tok::kColon, tok::kPrint}, ref(tok::kLongVar, "B")}));
  // eval prints 7, sets b and prints 3, and then the rest of the line prints b+1.
  EXPECT_EQ(errorOf("eval(s): print b+1"), kNone);
  EXPECT_EQ(output(), " 7 \n 3 \n 4 \n");

  struct Case {
    const char* what;
    Code code;
  };
  const Case kRefused[] = {
      {"filled slot", cat({{tok::kIf, 0x34, 0x12}, num(1), {tok::kThen, tok::kPrint}, num(1)})},
      {"resolved line", {tok::kGoto, tok::kResolvedLine, 0x00, 0x20}},
      {"resolved label", {tok::kGosub, tok::kResolvedLabel, 2, 'A', 'B', 1, 0}},
      {"cut word", {tok::kPrint, tok::kWordInt, 7}},
      {"cut long integer", {tok::kPrint, tok::kLongInt, 3, 0, 1, 0}},
      {"cut name", {tok::kPrint, tok::kLongVar, 9, 'A'}},
      {"bad byte", {tok::kPrint, 0xF8}},
      {"line end", cat({{tok::kPrint}, num(1), {text::kCR, tok::kPrint}, num(2)})},
      {"end of eval", {tok::kEvalEnd}},
      {"open string", {tok::kPrint, tok::kQuote, 'a'}},
      {"label with a target", {tok::kGoto, tok::kLabel, 2, 'A', 'B', 0x10, 0}},
      {"elseif without its if", {tok::kElseif, 0, 0, tok::kPrint, 0, 0}},
  };
  // Each case is refused before any of its code runs; even `print 1` ahead of the line end prints
  // nothing.
  for (const auto& c : kRefused) {
    setCodedString(c.code);
    output().clear();
    EXPECT_EQ(errorOf("eval(s)"), Msg::SyntaxError) << c.what;
    EXPECT_EQ(output(), "") << c.what;
  }
}

TEST_F(Eval, TextRunsInASlotAndReturns) {
  type("eval(\"a=5: print a\"): print \"after\"");
  EXPECT_EQ(output(), " 5 \nafter\n");
  const unsigned depth = numbers::depth(m);
  type("eval(\"\")");
  // An empty string runs nothing and leaves the stack depth unchanged.
  EXPECT_EQ(numbers::depth(m), depth);
  EXPECT_EQ(errorOf("eval(1)"), Msg::IllegalParameter);
}

}  // namespace
}  // namespace kestra::testing::vars
