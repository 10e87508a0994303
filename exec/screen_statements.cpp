/*
 * Runs the screen statements against the machine's console: each reads its arguments at the
 * program position, checks their ranges, then calls the console. locate and llocate share
 * locateFor and differ only in the destination mask. console builds the new window from the
 * current one and sets it only when every value passes.
 */
#include "exec/screen_statements.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "exec/dispatch_internal.h"
#include "exec/run_control.h"
#include "machine/channels.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "platform/key_codes.h"

namespace kestra::exec {

namespace {

namespace tok = text::tok;

constexpr std::uint16_t kLastClsMode = 3;
constexpr std::uint8_t kDefaultAttribute = 0x07;
constexpr std::uint16_t kLastPrinterColumn = 149;
constexpr int kMinWindowRows = 5;

/// An optional place of an argument list: nothing at a `,` or the statement end.
std::optional<std::uint16_t> optionalWord(Machine& m) {
  // An empty place gives nullopt without moving pc, so the caller's comma test still finds the
  // comma.
  if (atStatementEnd(m) || text::atCode(m, tok::kComma)) return std::nullopt;
  return wordArgument(m);
}

/// `locate` for the destinations in `mask`: the screen cursor and the printer column.
void locateFor(Machine& m, std::uint8_t mask) {
  const std::optional<std::uint16_t> x = optionalWord(m);
  std::optional<std::uint16_t> y;
  if (text::takeCode(m, tok::kComma)) y = optionalWord(m);
  // The printer has no cursor: a CR returns to column 0 and x spaces reach column x, e.g. x 10
  // sends CR and ten spaces.
  if ((mask & kChannelPrinter) && x) {
    if (*x > kLastPrinterColumn) raise(Msg::IllegalParameter);
    putToPrinter(m, '\r');
    for (std::uint16_t i = 0; i < *x; ++i) putToPrinter(m, ' ');
  }
  if (mask & kChannelScreen) {
    platform::Console& c = *m.console;
    const platform::ScreenWindow w = c.window();
    // An omitted coordinate keeps the cursor's current one; x is cut to the last column and y is
    // held inside the window rows top..end-1.
    const int column = x ? std::min<int>(*x, c.columns() - 1) : c.column();
    const int row = y ? std::clamp<int>(*y, w.top, w.end - 1) : c.row();
    c.moveCursor(column, row);
  }
}

}  // namespace

void execCls(Machine& m) {
  if (!atStatementEnd(m) && wordArgument(m) > kLastClsMode) raise(Msg::IllegalParameter);
  m.console->putChar(platform::key::kCtrlL);
}

void execColor(Machine& m) {
  if (text::atCode(m, tok::kEq)) raise(Msg::SyntaxError);
  const std::uint16_t n = atStatementEnd(m) ? kDefaultAttribute : wordArgument(m);
  m.console->setTextAttribute(static_cast<std::uint8_t>(n));
}

void execLocate(Machine& m) { locateFor(m, m.printMask); }
void execLlocate(Machine& m) { locateFor(m, m.lprintMask); }

void execConsole(Machine& m) {
  platform::Console& c = *m.console;
  const int screenRows = c.rows();
  const platform::ScreenWindow fallback{0, screenRows - 1, true};
  if (atStatementEnd(m)) {
    c.setWindow(fallback);
    return;
  }
  // Any bad value leaves the default window behind it.
  auto fail = [&]() {
    c.setWindow(fallback);
    raise(Msg::IllegalParameter);
  };
  // Evaluation failures also go through fail(), so a number that cannot be evaluated leaves the
  // default window too.
  auto word = [&]() {
    const numbers::StatementNumber n = numbers::evaluateStatementNumber(m);
    if (!n.ok) fail();
    return static_cast<int>(n.value);
  };
  const platform::ScreenWindow current = c.window();
  int top = current.top;
  int rows = current.end - current.top;
  bool toScreenEnd = false;
  if (text::takeCode(m, tok::kTimes)) {
    top = 0;
  } else if (!text::atCode(m, tok::kComma)) {
    top = word();
    // At least five rows must fit below top; e.g. on 25 rows, top 20 passes (20+5=25) and top 21
    // fails.
    if (top + kMinWindowRows > screenRows) fail();
  }
  if (!text::takeCode(m, tok::kComma)) fail();
  if (text::takeCode(m, tok::kTimes)) {
    toScreenEnd = true;
  } else if (!atStatementEnd(m) && !text::atCode(m, tok::kComma)) {
    rows = word();
    if (rows < kMinWindowRows) fail();
  }
  std::optional<bool> bar;
  if (text::takeCode(m, tok::kComma) && !atStatementEnd(m)) bar = word() != 0;

  int end = top + rows;
  // `*` or an overlong window ends at the last row index; e.g. top 20, rows 10 on 25 rows gives
  // end 24.
  if (toScreenEnd || end > screenRows) end = screenRows - 1;
  const bool reachesLastRow = end == screenRows;
  // Without a bar argument the old bar setting stays unless the window reaches exactly the screen
  // end, e.g. top 0, rows 25 on 25 rows turns the bar off.
  platform::ScreenWindow window{top, end, bar ? *bar : current.keyBar && !reachesLastRow};
  if (window.keyBar && reachesLastRow) window.end = screenRows - 1;  // the bar takes that row
  c.setWindow(window);
}

void execWidth(Machine& m) {
  if (atStatementEnd(m)) return;
  // The numbers are evaluated only to check and pass the arguments; the results are ignored.
  numbers::evaluateStatementNumber(m);
  if (text::takeCode(m, tok::kComma)) numbers::evaluateStatementNumber(m);
}

void execKey(Machine& m) {
  const std::uint16_t n = wordArgument(m);
  if (n < 1 || n > platform::kFunctionKeyCount) raise(Msg::IllegalParameter);
  text::expectCode(m, tok::kComma);
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::String) raise(Msg::IllegalParameter);
  const numbers::StringParts s = numbers::stringParts(v);
  // The view points into the value on the calculation stack, which is why the drop comes last; n
  // is 1-based and the console takes n-1.
  const std::string_view text(reinterpret_cast<const char*>(s.bytes), s.count);
  m.console->setFunctionKey(n - 1, platform::functionKeyString(text));
  numbers::drop(m);
}

}  // namespace kestra::exec
