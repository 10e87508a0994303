// The dispatch loop's `next` against the table handler's: each form runs once as the dispatch loop
// runs it (its fast path, the table handler when that declines) and once through execNext alone,
// from the same loop frame, and must leave the same variable, position, frames and error.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "exec/control_flow.h"
#include "exec/fast_statements.h"
#include "machine/messages.h"
#include "tests/unit/exec/variable_fixture.h"
#include "text/tokenizer.h"

namespace kestra::testing::vars {
namespace {

namespace tok = text::tok;

struct NextCase {
  const char* setup;
  const char* statement;  // `next` or `next v`
  const char* variable;   // the loop's variable
  std::uint16_t step;     // sign-magnitude
  std::uint32_t count;    // passes still to run
};

constexpr std::uint16_t kMinus = 0x8000;

constexpr NextCase kNextForms[] = {
    {"i=1", "next", "i", 1, 5},
    {"i=1", "next i", "i", 1, 5},
    {"i=1", "next i", "i", 1, 1},
    {"i=1", "next i:print", "i", 1, 1},
    {"i=0", "next", "i", 7, 5},
    {"i=65535", "next", "i", 1, 5},
    {"i=2^32-3", "next", "i", 5, 5},
    {"i=2^48-1", "next", "i", 1, 5},
    {"i=2^48-2", "next", "i", 0x7FFF, 5},
    {"i=2^64", "next", "i", 1, 5},
    {"i=-1", "next", "i", 1, 5},
    {"i=-5", "next", "i", kMinus | 3, 5},
    {"i=5", "next", "i", kMinus | 3, 5},
    {"i=0", "next", "i", kMinus | 1, 5},
    {"word -2: i=2^32-1", "next", "i", 1, 5},
    {"word -2: i=2^32-2", "next", "i", 1, 5},
    {"i=1.5", "next", "i", 1, 5},
    {"i=\"x\"", "next", "i", 1, 5},
    {"i=1: j=1", "next j", "i", 1, 5},
    {"i=1", "next i#", "i", 1, 5},
    {"i%=1", "next i%", "i%", 1, 5},
    {"i%=32767", "next", "i%", 1, 5},
};

struct Outcome {
  MaybeError error;
  std::vector<std::uint16_t> value;
  std::uint16_t pc = 0;
  std::uint8_t loopDepth = 0;
  std::uint32_t count = 0;
  bool operator==(const Outcome&) const = default;
};

class NextFastPath : public VariableFixture {
 protected:
  /// Codes and links `text` as the direct line; returns the position of its first byte.
  std::uint16_t directLine(const char* text) {
    std::array<std::uint8_t, text::kCodedLineBytes> coded{};
    const std::size_t size = text::codeStatementText(text, coded, m.config.wordLimit);
    const std::uint16_t start = setDirectLine(Code(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(size - 1)));
    exec::prepareDirectLine(m);
    return start;
  }

  Outcome run(const NextCase& c, std::uint8_t frames, void (*next)(Machine&)) {
    exec::resetVariables(m);
    type("word -542");
    type(c.setup);
    // The loop's variable as its reference in a line of its own links it.
    const std::uint16_t variable = directLine(c.variable);
    const std::uint8_t kind = *m.data(variable);
    const std::uint16_t field = m.dataWord(static_cast<std::uint16_t>(variable + 2));
    const std::uint16_t start = directLine(c.statement);
    m.run.loopDepth = frames;
    // The body starts at the `next` itself, any position of the line does.
    if (frames != 0) m.run.loops[frames - 1] = exec::LoopFrame{kind, field, c.step, start, c.count};
    m.run.pc = static_cast<std::uint16_t>(start + 1);
    Outcome o;
    try {
      next(m);
    } catch (const BasicError& e) {
      o.error = e.msg;
    }
    o.pc = o.error ? 0 : m.run.pc;
    o.loopDepth = m.run.loopDepth;
    o.count = frames != 0 ? m.run.loops[frames - 1].count : 0;
    m.run.loopDepth = 0;
    o.value = valueOf(c.variable);
    return o;
  }
};

void nextAsTheDispatchLoopDoes(Machine& m) {
  const std::uint16_t end = exec::nextFast(m, exec::fastView(m), m.run.pc);
  if (end == exec::kDeclined) {
    exec::execNext(m);
  } else {
    m.run.pc = end;
  }
}

void nextByTheTableHandler(Machine& m) { exec::execNext(m); }

TEST_F(NextFastPath, GivesWhatTheTableHandlerGives) {
  for (const auto& c : kNextForms) {
    for (const std::uint8_t frames : {0, 1, 3}) {
      SCOPED_TRACE(std::string(c.setup) + " / " + c.statement + " / step " + std::to_string(c.step) + " / count " +
                   std::to_string(c.count) + " / frames " + std::to_string(frames));
      const Outcome general = run(c, frames, nextByTheTableHandler);
      const Outcome fast = run(c, frames, nextAsTheDispatchLoopDoes);
      EXPECT_EQ(fast.error, general.error);
      EXPECT_EQ(fast.value, general.value);
      EXPECT_EQ(fast.pc, general.pc);
      EXPECT_EQ(fast.loopDepth, general.loopDepth);
      EXPECT_EQ(fast.count, general.count);
    }
  }
}

}  // namespace
}  // namespace kestra::testing::vars
