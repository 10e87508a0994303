/*
 * Checks the assignment statements by typing a setup and a statement into a VariableFixture, then
 * reading the target back as an expression. Plain and compound assignment, inc and dec, reduce,
 * swap, neg and clr each run as a table of StatementCase rows through Statements::check. The
 * second part runs each `v = e` form through the dispatch loop's fast path and through
 * execAssignGeneral, under several amounts of free stack room, and compares the results. It also
 * checks that a decoded entry is not run once other code replaces the code at its position.
 */
#include "exec/assignment.h"
#include "exec/fast_statements.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "tests/unit/exec/variable_fixture.h"
#include "text/tokenizer.h"

namespace kestra::testing::vars {
namespace {

// One row. Where the expected value does not fit in a long long, `variable` is a comparison such
// as `a=2^63` and `value` is 1.
struct StatementCase {
  const char* setup;      // typed first (may be empty)
  const char* statement;  // typed next
  MaybeError error;              // kNone when it succeeds
  const char* variable;   // then this expression ...
  long long value;        // ... has this value
};

class Statements : public VariableFixture {
 protected:
  // A failing setup ends only this call, because ASSERT_EQ returns from check, and the test's loop
  // goes on with the next row. The target is compared even when the statement fails, which is how
  // rows show that a refused value leaves the old one.
  void check(const StatementCase& c) {
    SCOPED_TRACE(std::string(c.setup) + " / " + c.statement);
    if (*c.setup) {
      ASSERT_EQ(errorOf(c.setup), kNone);
    }
    EXPECT_EQ(errorOf(c.statement), c.error);
    EXPECT_EQ(valueOf(c.variable), integer(c.value));
  }
};

// A refused value leaves the target as it was.
constexpr StatementCase kStoreRule[] = {
    {"", "a%=32767", kNone, "a%", 32767},
    {"a%=5", "a%=32768", Msg::Overflow, "a%", 5},
    {"", "a%=-32767", kNone, "a%", -32767},
    {"a%=5", "a%=-32768", Msg::Overflow, "a%", 5},
    {"a%=5", "a%=65536", Msg::Overflow, "a%", 5},
    {"a%=5", "a%=\"ab\"", Msg::MustBeInteger, "a%", 5},
    {"a%=5", "a%=1.5", Msg::MustBeInteger, "a%", 5},
    {"a%=5", "a%=0", kNone, "a%", 0},
    {"a%=5", "a%=-0", kNone, "a%", 0},
    {"word -4", "a=2^63", kNone, "a=2^63", 1},
    {"word -4: a=7", "a=2^64", Msg::Overflow, "a", 7},
    {"word -4", "a#=2^64", kNone, "a#=2^64", 1},
    {"word -4: dim b(2)", "b(2)=2^64", Msg::Overflow, "b(2)", 0},
    {"dim b%(2)", "b%(1)=-300", kNone, "b%(1)", -300},
    // One variable to another moves the value without a slot; the same rules hold.
    {"word -4: a=7: b#=2^64", "a=b#", Msg::Overflow, "a", 7},
    {"word -4: a=7: b#=-2^63", "a=b#", kNone, "a=-2^63", 1},
    {"a=7: b=-3^200", "a=b", kNone, "a=-3^200", 1},
    {"a=7: b=-3", "a=b", kNone, "a", -3},
    {"a=7", "a=a", kNone, "a", 7},
    {"a=7: b=3", "a=b:b=a+1", kNone, "a*10+b", 34},
};

// Short values run from -32767 to 32767, so -32768 is refused just as 32768 is. With `word -4` a
// long variable takes 2^63 but not 2^64, while a full-length one takes 2^64. Because setups change
// the width, each row ends with `word -542` as well as emptied variables.
TEST_F(Statements, StoreRule) {
  for (const auto& c : kStoreRule) {
    check(c);
    exec::resetVariables(m);
    type("word -542");
  }
}

// In these rows 7\2 leaves 3 and 7@2 leaves 1. 7*5000 is 35000, past 32767, so a% keeps 7. A bare
// expression such as `a+1` is a syntax error.
constexpr StatementCase kCompound[] = {
    {"a=10: b=2: c=3", "a-=b+c", kNone, "a", 5},
    {"a=5", "a^=2", kNone, "a", 25},
    {"a=7", "a\\=2", kNone, "a", 3},
    {"a=7", "a@=2", kNone, "a", 1},
    {"a=1", "a+=1", kNone, "a", 2},
    {"a%=7", "a%*=5000", Msg::Overflow, "a%", 7},
    {"dim x(3): x(2)=4", "x(2)*=x(2)", kNone, "x(2)", 16},
    {"a=1", "a+1", Msg::SyntaxError, "a", 1},
    {"a=1", "a", Msg::SyntaxError, "a", 1},
};

TEST_F(Statements, CompoundAssignment) {
  for (const auto& c : kCompound) {
    check(c);
    exec::resetVariables(m);
  }
}

// A long variable carries across 65535 and 65536 in both directions. Under `word -2` it stops at
// 4294967295. `inc a, b, b` with a=1 and b=2 leaves a=2 and b=4, which reads as b*10+a = 42.
constexpr StatementCase kIncDec[] = {
    {"a%=32767", "inc a%", Msg::Overflow, "a%", 32767},
    {"a%=-1", "inc a%", kNone, "a%", 0},
    {"a%=0", "dec a%", kNone, "a%", -1},
    {"a%=-32767", "dec a%", Msg::Overflow, "a%", -32767},
    {"a=65535", "inc a", kNone, "a", 65536},
    {"a=65536", "dec a", kNone, "a", 65535},
    {"a=-65536", "inc a", kNone, "a", -65535},
    {"a=-65535", "dec a", kNone, "a", -65536},
    {"a=-1", "inc a", kNone, "a", 0},
    {"a=1", "dec a", kNone, "a", 0},
    {"a=0", "dec a", kNone, "a", -1},
    {"a#=0", "inc a#", kNone, "a#", 1},
    {"a=4294967295", "inc a", kNone, "a", 4294967296},
    {"word -2: a=4294967295", "inc a", Msg::Overflow, "a=4294967295", 1},
    {"a=\"x\"", "inc a", Msg::IllegalParameter, "a=\"x\"", 1},
    {"a=1: b=2", "inc a, b, b", kNone, "b*10+a", 42},
    {"dim x%(2)", "dec x%(2)", kNone, "x%(2)", -1},
};

TEST_F(Statements, IncAndDec) {
  for (const auto& c : kIncDec) {
    check(c);
    exec::resetVariables(m);
    type("word -542");
  }
}

// Each pair ends divided by its common divisor, and in every row the second result is
// non-negative. 6 and -4 give -3 and 2 (-300+2 = -298), -12 and -18 give 2 and 3 (203), 2^40*3 and
// 2^41 give 3 and 2 (302), and 0 and 5 give 0 and 1.
constexpr StatementCase kReduce[] = {
    {"a=6: b=-4", "reduce a, b", kNone, "a*100+b", -298},  // a = -3, b = 2
    {"a=0: b=5", "reduce a, b", kNone, "a*100+b", 1},
    {"a=7: b=0", "reduce a, b", kNone, "a*100+b", 100},
    {"a=0: b=0", "reduce a, b", kNone, "a*100+b", 0},
    {"a=-12: b=-18", "reduce a, b", kNone, "a*100+b", 203},
    {"a%=6: b#=-4", "reduce a%, b#", kNone, "a%*100+b#", -298},
    {"a=2^40*3: b=2^41", "reduce a, b", kNone, "a*100+b", 302},
    {"a=1.5: b=2", "reduce a, b", Msg::IllegalParameter, "b", 2},
    {"a=\"x\": b=2", "reduce a, b", Msg::IllegalParameter, "b", 2},
};

TEST_F(Statements, Reduce) {
  for (const auto& c : kReduce) {
    check(c);
    exec::resetVariables(m);
  }
}

// swap refuses a short with a long, or a long with a full-length target, and both keep their
// values (12). x(1)=5 and b=7 swap to 75, and constants are an illegal parameter.
constexpr StatementCase kOthers[] = {
    {"a=1: b=\"xy\"", "swap a, b", kNone, "b", 1},
    {"a=1: b=2^100", "swap a, b", kNone, "a=2^100", 1},
    {"a%=1: b=2", "swap a%, b", Msg::TypeMismatch, "a%*10+b", 12},
    {"a=1: b#=2", "swap a, b#", Msg::TypeMismatch, "a*10+b#", 12},
    {"dim x(2): x(1)=5: b=7", "swap x(1), b", kNone, "x(1)*10+b", 75},
    {"", "swap 1, 2", Msg::IllegalParameter, "0", 0},
    {"a=5", "neg a", kNone, "a", -5},
    {"a%=-5: b=0", "neg a%, b", kNone, "a%*10+b", 50},
    {"a%=0", "neg a%", kNone, "a%", 0},
    {"a=\"x\"", "neg a", Msg::IllegalParameter, "a=\"x\"", 1},
    {"a=5: a%=3: dim x(1): x(1)=2", "clr a, a%, x(1)", kNone, "a+a%+x(1)", 0},
};

TEST_F(Statements, SwapNegClr) {
  for (const auto& c : kOthers) {
    check(c);
    exec::resetVariables(m);
  }
}

// The fast paths of `v = e` (the dispatch loop's copy between variables and small sum or
// difference, then the table handler's evaluation straight into the target's block) against the
// general path: each form runs once as the dispatch loop runs it and once through
// execAssignGeneral on the same setting, with the stacks as given, and must leave the same target
// value, position, stacks and error.
struct FastPathCase {
  const char* setup;
  const char* statement;  // `target = ...`, the target a plain long or full-length variable
  const char* target;
};

// Forms include carries across a word (65535+65535, 2^47+2^47), a narrowed width, mixed kinds,
// fractions, strings and stray text after the expression.
constexpr FastPathCase kFastPathForms[] = {
    {"b=3", "a=b", "a"},
    {"b=-3^200", "a=b", "a"},
    {"b#=2^64", "a=b#", "a"},
    {"b=5", "a#=b", "a#"},
    {"a=7", "a=a", "a"},
    {"b=\"xy\"", "a=b", "a"},
    {"b=1.5", "a=b", "a"},
    {"b=2: c=3", "a=b+c", "a"},
    {"b=2: c=3", "a=b-c", "a"},
    {"b=65535: c=65535", "a=b+c", "a"},
    {"b=2^47: c=2^47", "a=b+c", "a"},
    {"b=2^48: c=1", "a=b-c", "a"},
    {"b=-2^47", "a=b-1", "a"},
    {"b=9", "a=0-b", "a"},
    {"b=9", "a=1+b:c=2", "a"},
    {"b=1.5", "a=b+1", "a"},
    {"b=\"x\"", "a=b+1", "a"},
    {"b=2: c=3", "a=b+c*2", "a"},
    {"b=2", "a=b*3", "a"},
    {"", "a=(1)", "a"},
    {"b=2^47: c=2^47: word 2", "a=b+c", "a"},
    {"b=2^40: word 2", "a=b", "a"},
    {"b=2^40: word 2", "a#=b", "a#"},
    {"b=2^47: c=2^47", "a#=b+c", "a#"},
    {"b=-2^47: c=2^47", "a=b+c", "a"},
    {"b=5", "a=b-0", "a"},
    {"b=5", "a=b+b#", "a"},
    {"b#=2^47*2^16: c=1", "a#=b#+c", "a#"},
    {"b=2^32", "a=b", "a"},
    {"b=3", "a=b else", "a"},
    {"b=3", "a=b 2", "a"},
    {"b=3: c=4", "a=b c", "a"},
    {"b=3", "a=b+2 3", "a"},
    {"b=3", "a=b+", "a"},
    {"b=3", "a=b+-1", "a"},
    {"b=3", "a=-b+1", "a"},
    {"b=3", "a=b:", "a"},
    {"b=3", "a=b+1.5", "a"},
    {"b=3", "a=b-4#i", "a"},
    {"", "a=3-4#i", "a"},
    {"", "a=0.5+1", "a"},
    {"", "a=2+0#i", "a"},
};

/// Free room on the stacks when the statement starts.
struct StackRoom {
  int slots;        // free slots above the floor; -1: as after start-up
  // Free bytes of the operator stack below kOperatorStackBytes.
  int operatorBytes;
  // Free nesting levels below kMaxNesting.
  int nestings;
};

// The rows are the start-up room, then zero to two free slots, then no or one free operator byte,
// then no free nesting level. A path that needs more room than it is given must end as the general
// path does.
constexpr StackRoom kRooms[] = {{-1, 2, 2}, {0, 2, 2}, {1, 2, 2}, {2, 2, 2}, {-1, 0, 2}, {-1, 1, 2}, {-1, 2, 0}};

// value holds the target's words. expectSame compares field by field, so each difference is
// reported on its own.
struct Outcome {
  MaybeError error;
  std::vector<std::uint16_t> value;
  std::uint16_t pc = 0;
  std::uint16_t top = 0;
  std::uint16_t opDepth = 0;
  std::uint16_t nesting = 0;
  bool operator==(const Outcome&) const = default;
};

/// The dispatch loop's way with a reference at statement position: its own fast path, else the
/// table handler.
void assignAsTheDispatchLoopDoes(Machine& m) {
  exec::FastView view = exec::fastView(m);
  // When the fast path handles the statement, it returns the position after it; only kDeclined
  // hands the statement to execAssign.
  const std::uint16_t end = exec::assignFast(m, view, m.run.pc);
  if (end == exec::kDeclined) {
    exec::execAssign(m);
  } else {
    m.run.pc = end;
  }
}

class FastPaths : public VariableFixture {
 protected:
  // Rebuilds the whole setting for every run, so the fast and the general run of a case start
  // equal.
  Outcome run(const FastPathCase& c, const StackRoom& room, void (*assign)(Machine&)) {
    exec::resetVariables(m);
    type("word -542");
    if (*c.setup) type(c.setup);
    std::array<std::uint8_t, text::kCodedLineBytes> coded{};
    const std::size_t size = text::codeStatementText(c.statement, coded, m.config.wordLimit);
    const std::uint16_t start = setDirectLine(Code(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(size - 1)));
    exec::prepareDirectLine(m);
    numbers::resetCalcStack(m);
    numbers::CalcStack& stacks = m.calc;
    // With room.slots = 2, top sits two slotBytes above floor; -1 keeps the top that
    // resetCalcStack set.
    if (room.slots >= 0) stacks.top = static_cast<std::uint16_t>(stacks.floor + room.slots * stacks.slotBytes);
    stacks.opDepth = static_cast<std::uint16_t>(numbers::kOperatorStackBytes - room.operatorBytes);
    stacks.nesting = static_cast<std::uint16_t>(numbers::kMaxNesting - room.nestings);
    m.run.pc = static_cast<std::uint16_t>(start + 1);
    Outcome o;
    try {
      assign(m);
    } catch (const BasicError& e) {
      o.error = e.msg;
    }
    // After an error the position is not compared, so both sides record 0.
    o.pc = o.error ? 0 : m.run.pc;
    o.top = stacks.top;
    o.opDepth = stacks.opDepth;
    o.nesting = stacks.nesting;
    // The stacks are read before this reset, so the case's narrow room does not apply when valueOf
    // reads the target.
    numbers::resetCalcStack(m);
    o.value = valueOf(c.target);
    return o;
  }
};

void expectSame(const Outcome& fast, const Outcome& general) {
  EXPECT_EQ(fast.error, general.error);
  EXPECT_EQ(fast.value, general.value);
  EXPECT_EQ(fast.pc, general.pc);
  EXPECT_EQ(fast.top, general.top);
  EXPECT_EQ(fast.opDepth, general.opDepth);
  EXPECT_EQ(fast.nesting, general.nesting);
}

// Each form runs once per stack room: the first fast run decodes it, the others run it from the
// side table of decoded statements.
TEST_F(FastPaths, GiveWhatTheGeneralPathGives) {
  for (const auto& c : kFastPathForms) {
    for (const auto& room : kRooms) {
      SCOPED_TRACE(std::string(c.setup) + " / " + c.statement + " / room " + std::to_string(room.slots) + "," +
                   std::to_string(room.operatorBytes) + "," + std::to_string(room.nestings));
      const Outcome general = run(c, room, exec::execAssignGeneral);
      expectSame(run(c, room, assignAsTheDispatchLoopDoes), general);
    }
  }
}

// A statement decoded at a position, then other code of the same length in its place: the entry
// must not be run for the new code.
struct ReplacedCode {
  const char* setup;
  const char* decoded;
  const char* replacement;
  const char* target;
};

constexpr ReplacedCode kReplacedCode[] = {
    {"b=2: c=3", "a=b+c", "a=b-c", "a"},
    {"b=2: c=3", "a=b+c", "a=b*c", "a"},
    {"b=2: c=3", "a=b+c", "a=c+b", "a"},
    {"b=2", "a=b+1", "a=b+2", "a"},
    {"b=2: c=3", "a=b", "a=c", "a"},
    {"b=2: c=3", "a=b", "c=b", "c"},
    {"b=2", "a=b+1", "a=b+1.", "a"},
    {"b=2: c=3", "a=b:c=5", "a=b*c=5", "a"},
    {"b=2: c=3", "a=b+c:c=5", "a=b+c+c+5", "a"},
    {"b=2: c=3", "a=b+c", "a#=b+c", "a#"},
};

TEST_F(FastPaths, RunNoDecodedEntryForCodeThatChangedUnderIt) {
  const StackRoom room = kRooms[0];
  for (const auto& c : kReplacedCode) {
    SCOPED_TRACE(std::string(c.decoded) + " -> " + c.replacement);
    // This decoded run creates the side-table entry. The decoded form runs again after the general
    // run, so the entry is current just before the replacement is coded in the same place.
    run({c.setup, c.decoded, c.target}, room, assignAsTheDispatchLoopDoes);
    const FastPathCase replacement{c.setup, c.replacement, c.target};
    const Outcome general = run(replacement, room, exec::execAssignGeneral);
    run({c.setup, c.decoded, c.target}, room, assignAsTheDispatchLoopDoes);
    expectSame(run(replacement, room, assignAsTheDispatchLoopDoes), general);
  }
}

}  // namespace
}  // namespace kestra::testing::vars
