#include "exec/assignment.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/messages.h"
#include "tests/unit/exec/variable_fixture.h"

namespace kestra::testing::vars {
namespace {

struct StatementCase {
  const char* setup;      // typed first (may be empty)
  const char* statement;  // typed next
  MaybeError error;              // kNone when it succeeds
  const char* variable;   // then this expression ...
  long long value;        // ... has this value
};

class Statements : public VariableFixture {
 protected:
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

TEST_F(Statements, StoreRule) {
  for (const auto& c : kStoreRule) {
    check(c);
    exec::resetVariables(m);
    type("word -542");
  }
}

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

}  // namespace
}  // namespace kestra::testing::vars
