/*
 * Parses the optional [from][-[to]] range that line commands take, reading tokens at m.run.pc and
 * leaving it just past what was read. readBound takes one bound, and parseLineRange works out from
 * the minus sign and the bounds found which fields stay at their defaults.
 */
#include "text/line_range.h"

#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/code_cursor.h"
#include "text/label_table.h"

namespace kestra::text {

namespace {

// Reads one bound at m.run.pc into `out`; false (nothing consumed) when no bound stands there.
bool readBound(Machine& m, std::uint16_t& out) {
  std::uint16_t& pc = m.run.pc;
  switch (*m.data(pc)) {
    case tok::kZero:
      out = 0;
      pc += 1;
      return true;
    case tok::kWordInt:
      out = m.dataWord(static_cast<std::uint16_t>(pc + 1));
      pc += 3;
      return true;
    case tok::kLongInt:  // a literal above 65535
      raise(Msg::SyntaxError);
    // A bare `fn` is no bound; only `fn` followed by a label is, and pc then steps onto the label.
    case tok::kFn:
      if (*m.data(pc + 1) != tok::kLabel) return false;
      ++pc;
      [[fallthrough]];
    case tok::kLabel:
      out = labelLine(m, pc);
      // Skips the label token: its code byte, its length byte, the name, then two more bytes; for
      // the name "ab" pc advances by 6.
      pc = static_cast<std::uint16_t>(pc + 2 + *m.data(pc + 1) + 2);
      return true;
    default:
      return false;
  }
}

}  // namespace

LineRange parseLineRange(Machine& m) {
  LineRange range;
  // An empty range gives from 0, to 65535 and closed false.
  if (atStatementEnd(m)) return range;
  const bool hasFrom = readBound(m, range.from);
  if (takeCode(m, tok::kMinus)) {
    range.closed = readBound(m, range.to);
    // With `10-` at the statement end or before a comma, the range stays open (to 65535); any
    // other token there is an error.
    if (!range.closed && !atStatementEnd(m) && !atCode(m, tok::kComma)) raise(Msg::SyntaxError);
  } else if (hasFrom) {
    range.to = range.from;
    range.closed = true;
  } else {
    raise(Msg::SyntaxError);
  }
  return range;
}

}  // namespace kestra::text
