// Random token sequences through the evaluator: every outcome is a value or a BasicError, never a
// crash, and the stacks stay within their bounds. (Variable references are left out: their bytes
// are only meaningful once linked.)
#include <gtest/gtest.h>

#include <random>

#include "exec/print_statement.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

namespace tok = text::tok;

Code randomPiece(std::mt19937_64& rng) {
  static const std::vector<Code> kPieces = {
      num(0), num(1), num(2), num(3), num(7), num(100), num(65535), longNum({0, 1}), longNum({0xFFFF, 0xFFFF, 0xFFFF}),
      longNum(std::vector<std::uint16_t>(300, 0xFFFF)), longNum({}), str(""), str("ab"), str(std::string(700, 'x')),
      {tok::kPlus}, {tok::kMinus}, {tok::kTimes}, {tok::kSlash}, {tok::kAt}, {tok::kBackslash}, {tok::kRatio},
      {tok::kCaret}, {tok::kEq}, {tok::kLt}, {tok::kGe}, {tok::kNe}, {tok::kAnd}, {tok::kOr}, {'('}, {')'},
      {tok::kImagUnit}, {tok::kRes}, {tok::kFractionMark}, {tok::kHex}, {tok::kComma}, {tok::kSemicolon},
      {0xDC}, {0xD7}, {0xF3}, {'$'},
  };
  return kPieces[rng() % kPieces.size()];
}

TEST(EvaluatorFuzz, RandomCodeEndsInAValueOrAnError) {
  for (const auto& config : {kStandard32, kLarge16}) {
    EvalFixture f(config);
    Machine& m = f.m;
    std::mt19937_64 rng(0xF022 + config.wordLimit);
    for (int round = 0; round < 3000; ++round) {
      Code code;
      const int pieces = 1 + static_cast<int>(rng() % 24);
      for (int i = 0; i < pieces; ++i) {
        const Code p = randomPiece(rng);
        code.insert(code.end(), p.begin(), p.end());
      }
      if (code.size() > 1000) continue;
      numbers::resetCalcStack(m);
      f.setCode(code);
      const bool print = rng() & 1;
      try {
        if (print) {
          exec::execPrint(m);
        } else {
          numbers::evaluate(m);
          EXPECT_EQ(numbers::depth(m), 1u);
          EXPECT_LE(numbers::topValue(m).length(), config.wordLimit);
        }
      } catch (const BasicError&) {
        // Any message will do; the stacks are reset by the error report.
      }
      EXPECT_GE(m.calc.top, m.calc.floor);
      EXPECT_LE(m.calc.top, m.calc.bottom);
      f.output().clear();
    }
  }
}

}  // namespace
}  // namespace kestra::testing
