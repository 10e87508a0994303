/*
 * Tests linking, which replaces each variable reference's field in coded text with the offset of
 * its entry's value. linkProgram and linkLine create one entry per distinct folded name and kind,
 * place heap blocks for long and full-length variables, and set the variable area's limit.
 * unlinkVariables writes names back and resetVariables empties everything. Cases cover folding,
 * kinds, skipped payloads, the entry limit, limit placement, direct lines and reset.
 */
#include "exec/linking.h"

#include <gtest/gtest.h>

#include <string>

#include "exec/variables.h"
#include "machine/messages.h"
#include "tests/unit/exec/variable_fixture.h"
#include "text/cache_states.h"

namespace kestra::testing::vars {
namespace {

namespace tok = text::tok;
using exec::kEntryValueOffset;

class Linking : public VariableFixture {
 protected:
  // The little-endian word two and three bytes after the reference's first byte.
  std::uint16_t linkedField(const Code& line, std::size_t at) {
    return static_cast<std::uint16_t>(line[at + 2] | (line[at + 3] << 8));
  }
  // Returns the message that f raises. When f returns normally, it records a failure and returns
  // SystemError, which no caller expects.
  Msg failure(auto&& f) {
    try {
      f();
    } catch (const BasicError& e) {
      return e.msg;
    }
    ADD_FAILURE() << "no error raised";
    return Msg::SystemError;
  }
};

TEST_F(Linking, SpellingsOfOneNameShareAnEntryAndListAsTheFirst) {
  // 10 Total = ab : 20 TOTAL = AB%
  setProgram({cat({ref(tok::kLongVar, "Total"), {tok::kEq}, ref(tok::kLongVar, "ab")}),
              cat({ref(tok::kLongVar, "TOTAL"), {tok::kEq}, ref(tok::kShortVar, "AB")})});
  exec::linkProgram(m);
  EXPECT_TRUE(m.vars.linked);
  // Total and TOTAL fold to one entry, and ab and AB% are two more.
  EXPECT_EQ(m.vars.used, 3);
  const Code first = programLine(0);
  const Code second = programLine(1);
  EXPECT_EQ(linkedField(first, 0), linkedField(second, 0));
  EXPECT_NE(linkedField(first, 8), linkedField(second, 8));  // ab and AB% are different kinds
  EXPECT_EQ(linkedField(first, 0), exec::entryOffset(m, 0) + kEntryValueOffset);

  text::unlinkVariables(m);
  EXPECT_FALSE(m.vars.linked);
  EXPECT_EQ(programLine(1), cat({ref(tok::kLongVar, "Total"), {tok::kEq}, ref(tok::kShortVar, "AB")}));
  EXPECT_EQ(programLine(0), cat({ref(tok::kLongVar, "Total"), {tok::kEq}, ref(tok::kLongVar, "ab")}));
}

TEST_F(Linking, SixKindsOfOneNameAreSixVariables) {
  setProgram({cat({ref(tok::kShortVar, "A"), ref(tok::kShortArray, "A"), ref(tok::kLongVar, "A"),
                   ref(tok::kLongArray, "A"), ref(tok::kFullVar, "A"), ref(tok::kFullArray, "A")})});
  exec::linkProgram(m);
  EXPECT_EQ(m.vars.used, 6);
  // Blocks only for the long and the full-length variable: 68 + 68 paragraphs.
  EXPECT_EQ(m.vars.areaNext, m.plan.heapSeg + 68u + 68u);
}

TEST_F(Linking, DoubleByteCharactersCompareExactly) {
  // The trail byte of a double-byte character is not case-folded; ASCII letters are.
  setProgram({cat({ref(tok::kLongVar, "\x82\x61x"), ref(tok::kLongVar, "\x82\x41x"), ref(tok::kLongVar, "\x82\x61X")})});
  exec::linkProgram(m);
  // The first and third names differ only in an ASCII letter's case and share an entry; the second
  // differs in the trail byte.
  EXPECT_EQ(m.vars.used, 2);
}

TEST_F(Linking, SkipsStringsRemarksAndPayloads) {
  // print "a" : x = 0xF2 words : if(slot) y ... rem z  -- only x and y are references.
  Code line = cat({{tok::kPrint, tok::kQuote, 0x83, 2, 'Z', 0, tok::kQuote, tok::kColon},
                   ref(tok::kLongVar, "X"),
                   {tok::kEq, tok::kLongInt, 2, 0, 0x83, 0x83, 0x83, 0x83, tok::kIf, 0, 0},
                   ref(tok::kLongVar, "Y"),
                   {tok::kRem, 0, 0, 'z', '=', '1'}});
  setProgram({line});
  exec::linkProgram(m);
  EXPECT_EQ(m.vars.used, 2);
}

TEST_F(Linking, TheHundredAndEightyFirstVariableFailsAndLeavesTheTextUnlinked) {
  Code line;
  for (int i = 0; i < 181; ++i) line = cat({line, ref(tok::kShortVar, "V" + std::to_string(i))});
  setProgram({line});
  const Code before = programLine(0);
  // A failed link leaves the program bytes as they were, including the 180 names already placed.
  EXPECT_EQ(failure([&] { exec::linkProgram(m); }), Msg::VariablesTooMany);
  EXPECT_FALSE(m.vars.linked);
  EXPECT_EQ(programLine(0), before);

  line.resize(line.size() - ref(tok::kShortVar, "V180").size());
  setProgram({line});
  exec::linkProgram(m);
  EXPECT_EQ(m.vars.used, 180);
}

TEST_F(Linking, LayoutLeavesEightFullBlocksOrThirtyTwoKilobytes) {
  Code line;
  for (int i = 0; i < 40; ++i) line = cat({line, ref(tok::kFullVar, "F" + std::to_string(i))});
  setProgram({line});
  exec::linkProgram(m);
  // Forty blocks of 68 paragraphs end at heapSeg + 2720, and the limit adds 8*68 = 544. With one
  // long variable, eight blocks would end far below 2048 paragraphs (32 KB at 16 bytes each), so
  // the larger of the two is used.
  EXPECT_EQ(m.vars.areaNext, m.plan.heapSeg + 40u * 68u);
  EXPECT_EQ(m.vars.areaLimit, m.vars.areaNext + 8u * 68u);
  EXPECT_EQ(m.vars.arrayTop, m.vars.areaLimit);

  exec::resetVariables(m);
  setProgram({ref(tok::kLongVar, "A")});
  exec::linkProgram(m);
  EXPECT_EQ(m.vars.areaLimit, m.plan.heapSeg + 2048u);
}

TEST_F(Linking, RelinkingNeverMovesTheLimitOverArrays) {
  setProgram({ref(tok::kLongVar, "A")});
  exec::linkProgram(m);
  const std::uint32_t limit = m.vars.areaLimit;
  m.vars.arrayTop = limit + 10;  // an array block sits at the array-area start
  text::unlinkVariables(m);

  // The edited program fills the variable area up to the array: the limit must stay.
  const std::uint32_t room = (limit - m.vars.areaNext) / 68;
  Code line = ref(tok::kLongVar, "A");
  for (std::uint32_t i = 0; i < room; ++i) line = cat({line, ref(tok::kLongVar, "N" + std::to_string(i))});
  setProgram({line});
  exec::linkProgram(m);
  EXPECT_LE(m.vars.areaNext, limit);
  EXPECT_EQ(m.vars.areaLimit, limit);
  EXPECT_EQ(m.vars.arrayTop, limit + 10);

  // One more variable typed in direct mode finds no room below the array.
  const std::uint16_t direct = setDirectLine(ref(tok::kLongVar, "MORE"));
  // The direct line finds no block below the limit and fails, leaving the text unlinked.
  EXPECT_EQ(failure([&] { exec::linkLine(m, direct); }), Msg::VariableAreaFull);
  EXPECT_FALSE(m.vars.linked);
}

TEST_F(Linking, DirectLineAddsEntriesAfterTheProgram) {
  setProgram({ref(tok::kLongVar, "A")});
  const std::uint16_t direct = setDirectLine(cat({ref(tok::kLongVar, "B"), ref(tok::kLongVar, "a")}));
  exec::linkLine(m, direct);
  EXPECT_TRUE(m.vars.linked);
  EXPECT_EQ(m.vars.used, 2);
  // B is new and gets entry 1 after the program's A; `a` folds to A, which is entry 0.
  EXPECT_EQ(m.dataWord(static_cast<std::uint16_t>(direct + 2)), exec::entryOffset(m, 1) + kEntryValueOffset);
  EXPECT_EQ(m.dataWord(static_cast<std::uint16_t>(direct + 6)), exec::entryOffset(m, 0) + kEntryValueOffset);
}

TEST_F(Linking, ResetEmptiesTheTableAndTheHeap) {
  setProgram({ref(tok::kLongVar, "A")});
  exec::linkProgram(m);
  // Set so that the reset can be seen clearing it.
  m.setDataWord(m.layout.resSlot, 0x0001);
  exec::resetVariables(m);
  EXPECT_FALSE(m.vars.linked);
  EXPECT_EQ(m.vars.used, 0);
  EXPECT_EQ(*m.data(exec::entryOffset(m, 0)), 0);
  EXPECT_EQ(m.dataWord(exec::entryOffset(m, exec::kVariableEntries)), exec::kTableEndMark);
  EXPECT_EQ(m.vars.areaNext, m.plan.heapSeg);
  EXPECT_EQ(m.vars.areaLimit, m.plan.heapEndSeg);
  EXPECT_EQ(m.dataWord(m.layout.resSlot), 0);
  // The program text is back in named form.
  EXPECT_EQ(programLine(0), ref(tok::kLongVar, "A"));
}

}  // namespace
}  // namespace kestra::testing::vars
