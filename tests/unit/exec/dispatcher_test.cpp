// The dispatcher's positions and caches: where a break and `stop` leave the continuation, and what
// the block statements and `rem` keep in their slots after a run.
#include <gtest/gtest.h>

#include "../text/store_fixture.h"
#include "exec/dispatcher.h"
#include "platform/break_signal.h"
#include "shell/command_loop.h"

namespace kestra::testing {
namespace {

namespace tok = text::tok;

class DispatcherTest : public StoreFixture {
 protected:
  // breakRequested is process-wide, so it is cleared after every test; otherwise a flag left set
  // could stop a run in the next test.
  ~DispatcherTest() override { platform::breakRequested.store(false); }

  /// Runs a typed line as the command loop does; returns whether the prompt follows.
  bool typed(std::string_view line) { return processTypedLine(m, line); }

  // A missing line fails the test but still returns a position.
  std::uint16_t codeOfLine(std::uint16_t number) {
    const text::FoundLine found = text::findLine(m, number);
    EXPECT_EQ(found.kind, text::FindKind::Exact) << number;
    return text::codeStartOf(found.pos);
  }

  /// Position of the first byte `token` in the code of line `number`.
  std::uint16_t tokenIn(std::uint16_t number, std::uint8_t token) {
    // Scans until the token or the line's CR, whichever comes first; stopping at the CR for
    // another token fails the check below.
    std::uint16_t pos = codeOfLine(number);
    while (*m.data(pos) != token && *m.data(pos) != text::kCR) ++pos;
    EXPECT_EQ(*m.data(pos), token) << "line " << number;
    return pos;
  }

  // The word right after a token's byte, where block statements, rem, if and else keep the
  // positions they cache.
  std::uint16_t slotAfter(std::uint16_t tokenPos) { return m.dataWord(static_cast<std::uint16_t>(tokenPos + 1)); }

  std::string& out() { return static_cast<RecordingConsole&>(*m.console).out; }
};

TEST_F(DispatcherTest, BreakStopsBeforeTheStatementAboutToRunAndContRunsIt) {
  type({"10 x = 1", "20 print x"});
  platform::breakRequested.store(true);
  EXPECT_FALSE(typed("run"));
  EXPECT_EQ(out(), "Break in 10\n");
  EXPECT_EQ(m.run.cont.pc, codeOfLine(10));
  EXPECT_FALSE(platform::breakRequested.load());
  out().clear();
  EXPECT_TRUE(typed("cont"));
  EXPECT_EQ(out(), " 1 \n");
}

TEST_F(DispatcherTest, StopRecordsThePositionAfterItsToken) {
  type({"10 stop: print 1"});
  EXPECT_FALSE(typed("run"));
  // The continuation lies past the stop token, so cont goes on after it instead of meeting stop
  // again.
  EXPECT_EQ(m.run.cont.pc, tokenIn(10, tok::kStop) + 1);
  EXPECT_EQ(m.run.errorLine, 10);
}

TEST_F(DispatcherTest, RemarkBlockIsCachedInTheFirstRemarkOnly) {
  type({"10 rem a", "20 rem b", "30 ' c", "40 print 2", "50 rem d"});
  EXPECT_TRUE(typed("run"));
  EXPECT_EQ(slotAfter(tokenIn(10, tok::kRem)), tokenIn(30, text::kCR));
  EXPECT_EQ(slotAfter(tokenIn(20, tok::kRem)), 0);
  EXPECT_EQ(slotAfter(tokenIn(50, tok::kRem)), tokenIn(50, text::kCR));
  EXPECT_EQ(out(), " 2 \n");
  EXPECT_TRUE(m.store.slotsFilled);
}

TEST_F(DispatcherTest, BlockStatementsKeepTheirPartnersInTheirSlots) {
  type({"10 while i < 2: i = i + 1", "20 wend", "30 repeat", "40 until 1", "50 loop: jump", "60 endloop",
        "70 **"});
  EXPECT_TRUE(typed("run"));
  const std::uint16_t whilePos = tokenIn(10, tok::kWhile);
  const std::uint16_t wendPos = tokenIn(20, tok::kWend);
  // The while slot holds a position three bytes past wend, which is its token plus a two-byte
  // slot, and wend's slot points back at the while.
  EXPECT_EQ(slotAfter(whilePos), wendPos + 3);
  EXPECT_EQ(slotAfter(wendPos), whilePos);
  const std::uint16_t repeatPos = tokenIn(30, tok::kRepeat);
  // repeat and loop keep 0xFFFF, and until and endloop point three bytes past them.
  EXPECT_EQ(slotAfter(repeatPos), 0xFFFF);
  EXPECT_EQ(slotAfter(tokenIn(40, tok::kUntil)), repeatPos + 3);
  const std::uint16_t loopPos = tokenIn(50, tok::kLoop);
  EXPECT_EQ(slotAfter(loopPos), 0xFFFF);
  EXPECT_EQ(slotAfter(tokenIn(60, tok::kEndloop)), loopPos + 3);
  EXPECT_EQ(slotAfter(tokenIn(50, tok::kJump)), tokenIn(70, tok::kPower2) + 1);
}

TEST_F(DispatcherTest, IfCachesItsElseTargetAndElseItsEnd) {
  type({"10 for k = 0 to 1", "20 if k then print \"a\" else print \"b\"", "30 next"});
  EXPECT_TRUE(typed("run"));
  // k = 0 takes the else part and k = 1 the then part, so both slots have been used by the time
  // they are read.
  EXPECT_EQ(out(), "b\na\n");
  const std::uint16_t elsePos = tokenIn(20, tok::kElse);
  EXPECT_EQ(slotAfter(tokenIn(20, tok::kIf)), elsePos + 3);
  EXPECT_EQ(slotAfter(elsePos), tokenIn(20, text::kCR));
}

TEST_F(DispatcherTest, JumpsResolveLineNumbersInPlace) {
  type({"10 goto 30", "20 print 1", "30 print 3"});
  EXPECT_TRUE(typed("run"));
  const std::uint16_t ref = static_cast<std::uint16_t>(tokenIn(10, tok::kGoto) + 1);
  EXPECT_EQ(*m.data(ref), tok::kResolvedLine);
  EXPECT_EQ(m.dataWord(static_cast<std::uint16_t>(ref + 1)), codeOfLine(30));
  EXPECT_TRUE(m.store.resolved);
  EXPECT_EQ(out(), " 3 \n");
}

TEST_F(DispatcherTest, LineNumberAtNamesTheLineHoldingAPosition) {
  type({"10 print 1", "20 print 2"});
  EXPECT_EQ(exec::lineNumberAt(m, codeOfLine(10)), 10);
  EXPECT_EQ(exec::lineNumberAt(m, tokenIn(10, text::kCR)), 10);
  EXPECT_EQ(exec::lineNumberAt(m, static_cast<std::uint16_t>(tokenIn(10, text::kCR) + 1)), 20);
  EXPECT_TRUE(exec::inProgramText(m, m.layout.textStart));
  EXPECT_FALSE(exec::inProgramText(m, m.layout.directLine));
}

TEST_F(DispatcherTest, PokesWriteTheEmulatedMemoryWrappingInTheSegmentAndSparingTheRom) {
  // Segment 8192 starts at linear 0x20000 (8192*16). pokew stores 258 = 0x0102 low byte first.
  // pokes at offset 65535 puts x at 0x2FFFF and wraps y to offset 0 of the same segment.
  EXPECT_TRUE(typed("defseg = 8192: poke 1, 65: pokew 2, 258: pokes 65535, \"xy\""));
  EXPECT_EQ(m.mem.byte(0x20001), 65);
  EXPECT_EQ(m.mem.byte(0x20002), 2);
  EXPECT_EQ(m.mem.byte(0x20003), 1);
  EXPECT_EQ(m.mem.byte(0x2FFFF), 'x');
  EXPECT_EQ(m.mem.byte(0x20000), 'y');
  // Segment 65280 is linear 0xFF000, so both writes land in ROM and change nothing; the defseg
  // value is still kept.
  EXPECT_TRUE(typed("defseg = 65280: poke 16, 7: pokew 0, 65535"));
  EXPECT_EQ(m.mem.byte(0xFF010), 0);
  EXPECT_EQ(m.mem.word(0xFF000), 0);
  EXPECT_EQ(m.run.defseg, 0xFF00);
}

/// Code that is not a statement: tokens of table A and B, table C commands that cannot run, table C
/// functions that are no assignment target, and table D graphics and unused tokens.
struct NotStatementCase {
  std::uint8_t bytes[3];
};
constexpr NotStatementCase kNotStatements[] = {
    {{0x41}}, {{0x28}}, {{0x8A}}, {{0x8B}}, {{0x9E}}, {{0xA3}}, {{0xB3}}, {{0xB5}}, {{0xBA}}, {{0xBB}},
    {{0xBE}}, {{0xC1}}, {{0xC2}}, {{0xC3}}, {{0xC4}}, {{0xC5}}, {{0xC6}}, {{0xC7}}, {{0xC9}}, {{0xCA}},
    {{0xCB}}, {{0xCC}}, {{0xCD}}, {{0xCE}}, {{0xD1}}, {{0xDD}}, {{0xEF}}, {{0xF0}},
    {{0x80, 0x93}}, {{0x80, 0x94}}, {{0x80, 0x99}}, {{0x80, 0x9A}}, {{0x80, 0xA0}}, {{0x80, 0xAC}},
    {{0x80, 0xAF}}, {{0x80, 0xB0}}, {{0x80, 0xC4}}, {{0x80, 0xF6}},
    {{0xB2, 0x85}}, {{0xB2, 0x86}}, {{0xB2, 0x87}}, {{0xB2, 0x88}}, {{0xB2, 0x89}}, {{0xB2, 0x8A}},
    {{0xB2, 0x8B}}, {{0xB2, 0x95}}, {{0xB2, 0xC1}},
};

TEST_F(DispatcherTest, BytesThatAreNoStatementsAreSyntaxErrors) {
  for (const NotStatementCase& c : kNotStatements) {
    // A second byte of 0 marks a one-byte case.
    const std::size_t size = c.bytes[1] == 0 ? 1 : 2;
    std::uint8_t* line = m.data(static_cast<std::uint16_t>(m.layout.directLine + 2));
    std::copy_n(c.bytes, size, line);
    line[size] = text::kCR;
    line[size + 1] = line[size + 2] = 0;
    const auto error = errorOf([&] { exec::runDirectLine(m); });
    EXPECT_EQ(error, Msg::SyntaxError) << std::hex << int(c.bytes[0]) << ' ' << int(c.bytes[1]);
  }
}

}  // namespace
}  // namespace kestra::testing
