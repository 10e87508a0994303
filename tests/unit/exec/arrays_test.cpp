/*
 * Tests dim, element access and erase through the VariableFixture, both by the messages that typed
 * lines raise and by the memory layout of array blocks. Arrays are placed in blocks counted in
 * paragraphs above areaLimit, and arrayTop marks the top of them. Element offsets are checked
 * directly in machine memory, including arrays larger than one 64 KB segment.
 */
#include "exec/arrays.h"

#include <gtest/gtest.h>

#include <string>

#include "exec/variables.h"
#include "machine/messages.h"
#include "tests/unit/exec/variable_fixture.h"

namespace kestra::testing::vars {
namespace {

class Arrays : public VariableFixture {};

struct ArrayCase {
  const char* lines;  // typed in order, separated by `|`; only the last may fail
  MaybeError error;
};

// Too few indices give Illegal array index, too many give Syntax error, and a fourth dimension is
// refused, so dim takes at most three.
constexpr ArrayCase kArrayCases[] = {
    {"dim a(3)|a(3)=1", kNone},
    {"dim a(3)|a(4)=1", Msg::IllegalArrayIndex},
    {"dim a(3)|a(-1)=1", Msg::IllegalArrayIndex},
    {"dim a(3)|a(1.5)=1", Msg::IllegalArrayIndex},
    {"dim a(65535)", Msg::IllegalArrayIndex},
    {"dim a(-1)", Msg::IllegalArrayIndex},
    {"dim a(1,2)|x=a(1)", Msg::IllegalArrayIndex},
    {"dim a(1,2)|x=a(1,2,3)", Msg::SyntaxError},
    {"dim a(1,2,3,4)", Msg::SyntaxError},
    {"dim a(2)|dim a(2)", Msg::ArrayAlreadyDefined},
    {"dim a(2)|erase a()|dim a(5)|a(5)=1", kNone},
    {"x=a(1)", Msg::UndefinedVariable},
    {"erase a()", Msg::UndefinedVariable},
    {"dim a", Msg::SyntaxError},
    {"erase a", Msg::SyntaxError},
    {"dim a(2,65534,2)", Msg::IllegalArrayIndex},  // stride of index 1 above 16 bits
    {"dim a%(0,65534)|a%(0,65534)=9", kNone},
    // 65 535 x 65 535 elements of 544 words: computed without wrapping, far too big.
    {"dim a#(65534,65534)", Msg::VariableAreaFull},
    {"dim a%(65534,65534)", Msg::VariableAreaFull},
};

TEST_F(Arrays, DimensionsBoundsAndErrors) {
  for (const auto& c : kArrayCases) {
    SCOPED_TRACE(c.lines);
    // Variables are cleared for each case, so an earlier dim cannot raise Array already defined.
    exec::resetVariables(m);
    std::string lines = c.lines;
    for (std::size_t start = 0;;) {
      const std::size_t bar = lines.find('|', start);
      const std::string line = lines.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (bar == std::string::npos) {
        EXPECT_EQ(errorOf(line), c.error);
        break;
      }
      // A failure before the last line stops the test, since the remaining lines would be checked
      // against the wrong state.
      ASSERT_EQ(errorOf(line), kNone) << line;
      start = bar + 1;
    }
  }
}

// The last index varies fastest: a%(2,3) has four columns, so a%(1,3) is element 1*4+3 = 7 and
// a%(2,0) is element 8.
TEST_F(Arrays, ElementsStartAtZeroAndRowsAreContiguous) {
  type("dim a%(2,3), b(1,1,1), c#(4)");
  EXPECT_EQ(valueOf("a%(2,3)+b(1,1,1)+c#(4)"), integer(0));
  type("a%(1,3)=13: a%(2,0)=20: b(1,0,1)=101: c#(4)=2^3000");
  EXPECT_EQ(valueOf("a%(1,3)*100+a%(2,0)"), integer(1320));
  EXPECT_EQ(valueOf("b(1,0,1)"), integer(101));
  EXPECT_EQ(valueOf("c#(4)=2^3000"), integer(1));
  // a%(1,3) is element 7 and a%(2,0) element 8: adjacent words of the block.
  const std::uint16_t seg = m.dataWord(exec::entryOffset(m, 0) + exec::kEntryValueOffset);
  const std::uint32_t base = RealMemory::linear(seg, exec::kArrayHeaderBytes);
  EXPECT_EQ(m.mem.word(base + 2 * 7), 13);
  EXPECT_EQ(m.mem.word(base + 2 * 8), 20);
}

TEST_F(Arrays, EraseCompactsAndKeepsTheOtherArrays) {
  type("dim a(10), b%(5), c(3)");
  type("b%(5)=-7: c(3)=\"kept\": a(10)=1");
  const std::uint32_t top = m.vars.arrayTop;
  type("erase a()");
  EXPECT_EQ(valueOf("b%(5)"), integer(-7));
  EXPECT_EQ(valueOf("c(3)=\"kept\""), integer(1));
  // a(10) has 11 elements of 543 words each, and erase gives back exactly the paragraphs of that
  // block.
  EXPECT_EQ(m.vars.arrayTop, top - exec::arrayBlockParagraphs(11u * 543u));
  type("erase c(), b%()");
  EXPECT_EQ(m.vars.arrayTop, m.vars.areaLimit);
  EXPECT_EQ(errorOf("x=c(3)"), Msg::UndefinedVariable);
}

TEST_F(Arrays, ArraysLargerThanOneSegment) {
  // 200 elements of 543 words: about 212 KB.
  type("dim a(199)");
  type("a(199)=2^8000: a(100)=-3");
  EXPECT_EQ(valueOf("a(199)=2^8000"), integer(1));
  EXPECT_EQ(valueOf("a(100)"), integer(-3));
  EXPECT_EQ(valueOf("a(0)"), integer(0));

  // Every element is reached through a segment in which it lies whole.
  const std::uint16_t seg = m.dataWord(exec::entryOffset(m, 0) + exec::kEntryValueOffset);
  // Elements are 1086 bytes from offset 32, so element 199 lies at 32 + 199*1086 = 216146 bytes,
  // far past one segment; each returned offset must leave the whole element below 0x10000.
  for (std::uint16_t index : {0, 59, 60, 61, 120, 199}) {
    // A direct line is coded by hand as a reference to A( with the index, then linked and run from
    // its start.
    const std::uint16_t start = setDirectLine(cat({ref(text::tok::kLongArray, "A"), num(index), {')'}}));
    exec::linkLine(m, start);
    m.run.pc = start;
    const exec::VarRef element = exec::variableAddress(m);
    EXPECT_EQ(element.linear(), RealMemory::linear(seg, 0) + 32u + index * 1086u) << index;
    EXPECT_LE(element.off + 1086u, 0x10000u) << index;
  }
}

TEST_F(Arrays, BlockSizeFollowsTheElementWords) {
  type("dim a%(9)");  // 10 words: 1 + 3 paragraphs
  EXPECT_EQ(m.vars.arrayTop - m.vars.areaLimit, 4u);
  // The difference is 6, the size of b's block alone, so a%'s block is no longer counted after
  // this line.
  type("word -8: dim b(2)");  // 3 elements of 9 words: 27 / 8 + 3 = 6
  EXPECT_EQ(m.vars.arrayTop - m.vars.areaLimit, 6u);
}

}  // namespace
}  // namespace kestra::testing::vars
