// The code cursor: what each reading takes from the code at pc, what it gives back and what it
// raises (taking nothing then).
#include "text/code_cursor.h"

#include <gtest/gtest.h>

#include <optional>

#include "unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

namespace tok = text::tok;

// Negative, so it cannot be confused with any word value that takeWordLiteral returns.
constexpr int kNothing = -1;

int wordLiteral(Machine& m) {
  // CannotDo is the message raised when the literal is longer than a word, as the longer literal
  // case expects.
  const std::optional<std::uint16_t> n = text::takeWordLiteral(m, Msg::CannotDo);
  return n ? *n : kNothing;
}
int minusTimes(Machine& m) { return text::takePair(m, tok::kMinus, tok::kTimes) ? 1 : 0; }
int tableCAs(Machine& m) { return text::takeTableC(m, text::tokc::kAs) ? 1 : 0; }
int closeParen(Machine& m) {
  // The function returns 1 only if expectCode does not throw. On a missing token, result stays 0.
  text::expectCode(m, tok::kCloseParen, Msg::IllegalParameter);
  return 1;
}
int statementEnd(Machine& m) { return text::atStatementEnd(m) ? 1 : 0; }
int next(Machine& m) { return text::nextCode(m); }

struct CursorCase {
  const char* name;
  Code code;
  int (*read)(Machine&);
  int result;
  // How far pc moved. Every raising case expects 0 here, because a reading that raises takes
  // nothing.
  std::uint16_t taken;
  std::optional<Msg> raised;
};

const CursorCase kCases[] = {
    {"zero literal", num(0), wordLiteral, 0, 1, {}},
    {"word literal", num(65535), wordLiteral, 65535, 3, {}},
    {"longer literal", longNum({1, 1}), wordLiteral, 0, 0, Msg::CannotDo},
    {"no literal", t({tok::kComma}), wordLiteral, kNothing, 0, {}},
    {"pair", t({tok::kMinus, tok::kTimes}), minusTimes, 1, 2, {}},
    {"first of a pair alone", t({tok::kMinus, tok::kMinus}), minusTimes, 0, 0, {}},
    {"second of a pair alone", t({tok::kTimes}), minusTimes, 0, 0, {}},
    {"table C keyword", t({tok::kTableC, text::tokc::kAs}), tableCAs, 1, 2, {}},
    {"another table C keyword", t({tok::kTableC, text::tokc::kOutput}), tableCAs, 0, 0, {}},
    {"expected token", t({tok::kCloseParen}), closeParen, 1, 1, {}},
    {"expected token missing", t({tok::kComma}), closeParen, 0, 0, Msg::IllegalParameter},
    {"colon ends the statement", t({tok::kColon}), statementEnd, 1, 0, {}},
    {"CR ends the statement", {}, statementEnd, 1, 0, {}},
    {"a comma does not", t({tok::kComma}), statementEnd, 0, 0, {}},
    {"any byte taken", t({'-'}), next, '-', 1, {}},
};

TEST(CodeCursorTest, EachReadingTakesWhatItReads) {
  for (const CursorCase& c : kCases) {
    EvalFixture f;
    f.setCode(c.code);
    // The step is measured from the pc that setCode leaves, and each case gets a fresh fixture.
    const std::uint16_t start = f.m.run.pc;
    std::optional<Msg> raised;
    int result = 0;
    try {
      result = c.read(f.m);
    } catch (const BasicError& e) {
      raised = e.msg;
    }
    EXPECT_EQ(raised, c.raised) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(f.m.run.pc - start, c.taken) << c.name;
  }
}

}  // namespace
}  // namespace kestra::testing
