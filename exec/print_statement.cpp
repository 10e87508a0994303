#include "exec/print_statement.h"

#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "text/code.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kAfterReferences = tok::kFullArray + 1;
using numbers::kFirstConstantToken;
constexpr std::uint8_t kHash = '#';

/// Tokens that can begin a print item's expression: characters, table C functions and variable
/// references (all below 0x87), table D functions, constants, `res`, `fn`, `0x`, `#i` and signs.
constexpr bool beginsExpression(std::uint8_t t) {
  return t < kAfterReferences || t == tok::kTableD || t >= kFirstConstantToken || t == tok::kRes ||
         t == tok::kFn || t == tok::kHex || t == tok::kImagUnit || t == tok::kPlus || t == tok::kMinus;
}
std::uint8_t peek(Machine& m) { return *m.data(m.run.pc); }

}  // namespace

void execPrint(Machine& m) {
  const std::uint8_t first = peek(m);
  if (first == kHash || first == tok::kEq) raise(Msg::SyntaxError);
  bool newLinePending = true;
  for (;;) {
    const std::uint8_t t = peek(m);
    if (t == text::kCR || t == tok::kColon || !beginsExpression(t)) break;
    numbers::evaluate(m);
    printValue(m);
    numbers::drop(m);
    newLinePending = true;
    const std::uint8_t separator = peek(m);
    if (separator == tok::kSemicolon) {
      ++m.run.pc;
      newLinePending = false;
    } else if (separator == tok::kComma) {
      ++m.run.pc;
      putChar(m, kTab);
      newLinePending = false;
    } else {
      break;
    }
  }
  if (newLinePending) newLine(m);
}

}  // namespace kestra::exec
