#include "exec/print_statement.h"

#include <algorithm>
#include <optional>

#include "exec/simple_statements.h"
#include "exec/using_format.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/short_word.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
namespace tokc = text::tokc;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kAfterReferences = tok::kFullArray + 1;
using numbers::kFirstConstantToken;

/// Tokens that can begin a print item's expression: characters, table C functions and variable
/// references (all below 0x87), table D functions, constants, `res`, `fn`, `0x`, `#i` and signs.
constexpr bool beginsExpression(std::uint8_t t) {
  return t < kAfterReferences || t == tok::kTableD || t >= kFirstConstantToken || t == tok::kRes ||
         t == tok::kFn || t == tok::kHex || t == tok::kImagUnit || t == tok::kPlus || t == tok::kMinus;
}

/// `using(` i `,` f `)` `,`: the format for the numbers that follow in this list.
void readUsing(Machine& m) {
  numbers::NumberSettings& s = m.settings;
  auto number = [&](std::uint8_t end) -> std::uint16_t {
    if (text::atCode(m, end)) return kUsingOmitted;
    const numbers::StatementNumber n = numbers::evaluateStatementNumber(m);
    if (!n.ok) raise(Msg::IllegalParameter);
    return n.value;
  };
  const std::uint16_t width = number(tok::kComma);
  std::uint16_t fraction = kUsingOmitted;
  if (text::takeCode(m, tok::kComma)) fraction = number(tok::kCloseParen);
  text::expectCode(m, tok::kCloseParen);
  const std::uint32_t digits = fraction == kUsingOmitted ? 0 : fraction;
  if ((width != kUsingOmitted && width > kMaxUsingDigits) || digits > kMaxUsingDigits ||
      (width != kUsingOmitted && width + digits > kMaxUsingDigits)) {
    raise(Msg::IllegalParameter);
  }
  text::expectCode(m, tok::kComma);
  s.usingActive = true;
  // A width of 0 or 1 leaves no room for the sign and a digit: it counts as 2.
  s.usingWidth = width == kUsingOmitted ? width : std::max<std::uint16_t>(width, 2);
  s.usingFraction = fraction;
}

/// `n` blanks (or CR and `n` blanks) to the channels of `mask` alone.
void blanksTo(Machine& m, std::uint8_t mask, std::size_t n, bool carriageReturn) {
  const std::uint8_t saved = m.outputMask;
  m.outputMask = mask;
  if (carriageReturn) putChar(m, '\r');
  for (std::size_t i = 0; i < n; ++i) putSpace(m);
  m.outputMask = saved;
}

/// `tab(` n `)`: to column n of the screen cursor; each destination moves its own way.
void doTab(Machine& m) {
  const std::optional<std::uint16_t> arg = numbers::evaluateSignedWordToParen(m);
  numbers::drop(m);
  if (!arg) raise(Msg::IllegalParameter);
  const bool negative = numbers::shortNegative(*arg);
  const std::uint16_t n = numbers::shortMagnitude(*arg);
  m.settings.usingWidth = n;
  if (n >= m.console->columns()) raise(Msg::IllegalParameter);
  const int d = int{n} - m.console->column();
  const std::uint8_t mask = m.outputMask;
  const bool printer = (mask & kChannelPrinter) != 0;
  if (d < 0) {
    if (printer) blanksTo(m, kChannelPrinter, n, true);
    return;
  }
  if (d == 0) return;
  // A negative argument moves the screen cursor without writing; the line console has no
  // cursor to move, so the screen then gets nothing.
  std::uint8_t blanks = mask & static_cast<std::uint8_t>(~kChannelPrinter);
  if (negative) blanks &= static_cast<std::uint8_t>(~kChannelScreen);
  blanksTo(m, blanks, static_cast<std::size_t>(d), false);
  if (!printer) return;
  if (mask & kChannelScreen) {
    blanksTo(m, kChannelPrinter, static_cast<std::size_t>(d), false);
  } else {
    blanksTo(m, kChannelPrinter, n, true);
  }
}

}  // namespace

void execPrint(Machine& m) {
  const std::uint8_t first = text::peekCode(m);
  if (first == tok::kHash || first == tok::kEq) raise(Msg::SyntaxError);
  execPrintList(m, m.printMask);
}

void execLprint(Machine& m) {
  if (text::atCode(m, tok::kEq)) raise(Msg::SyntaxError);
  execPrintList(m, m.lprintMask);
}

void execPrintList(Machine& m, std::uint8_t mask) {
  numbers::NumberSettings& s = m.settings;
  struct Saved {
    Machine& m;
    std::uint8_t mask;
    bool usingActive;
    std::uint16_t width, fraction;
    ~Saved() {
      m.outputMask = mask;
      m.settings.usingActive = usingActive;
      m.settings.usingWidth = width;
      m.settings.usingFraction = fraction;
    }
  } saved{m, m.outputMask, s.usingActive, s.usingWidth, s.usingFraction};
  m.outputMask = mask;
  s.usingActive = false;
  bool newLinePending = true;
  for (;;) {
    if (text::takeTableC(m, tokc::kUsing)) {
      readUsing(m);
      continue;
    }
    const std::uint8_t t = text::peekCode(m);
    if (t == tok::kWord || t == tok::kPoint) {
      // The settings display ends the list with its own line end.
      ++m.run.pc;
      newLineIfNeeded(m);
      if (t == tok::kWord) {
        printWordsLine(m);
      } else {
        printPointLine(m);
      }
      return;
    }
    if (text::takeTableC(m, tokc::kTab)) {
      doTab(m);
    } else {
      if (t == text::kCR || t == tok::kColon || !beginsExpression(t)) break;
      numbers::evaluate(m);
      printValue(m);
      numbers::drop(m);
    }
    newLinePending = true;
    if (text::takeCode(m, tok::kSemicolon)) {
      newLinePending = false;
    } else if (text::takeCode(m, tok::kComma)) {
      putChar(m, kTab);
      newLinePending = false;
    } else {
      break;
    }
  }
  if (newLinePending) newLine(m);
}

}  // namespace kestra::exec
