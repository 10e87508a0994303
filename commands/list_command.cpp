// `list` and `llist`.
#include <string>
#include <vector>

#include "commands/line_commands.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/evaluator.h"
#include "platform/printer.h"
#include "text/cache_states.h"
#include "text/code_cursor.h"
#include "text/code_walk.h"
#include "text/line_range.h"
#include "text/line_text.h"
#include "text/listing_pace.h"

namespace kestra::text {

namespace {

// Lists lines from the one findLine gives for range.from while their numbers stay within range.to,
// asking paceListing before each line.
bool listCommand(Machine& m, bool printer) {
  undoResolvedReferences(m);
  LineRange range;
  // `list -n` sets only the upper bound; from keeps the LineRange default.
  if (text::takeCode(m, tok::kMinus)) {
    const numbers::StatementNumber to = numbers::evaluateStatementNumber(m);
    if (!to.ok) raise(Msg::SyntaxError);
    range.to = to.value;
  } else {
    range = parseLineRange(m);
  }
  if (printer) m.outputMask |= exec::kChannelPrinter;
  bool aborted = false;
  const std::uint16_t end = endMarker(m);
  for (std::uint16_t pos = findLine(m, range.from).pos; pos != end;) {
    const StoredLine line = readStoredLine(m, pos);
    const Pace pace = paceListing(m);
    // Abort and Break both stop the listing, but only Abort ends the direct line with the prompt;
    // after Break or a full listing the statement goes on by returning true.
    if (pace == Pace::Abort) {
      aborted = true;
      break;
    }
    if (pace == Pace::Break || line.number > range.to) break;
    exec::newLineIfNeeded(m);
    printLine(m, pos);
    pos = line.next;
  }
  // The printer channel is dropped and flushed on every normal way out of the loop, Abort
  // included.
  if (printer) {
    m.outputMask &= static_cast<std::uint8_t>(~exec::kChannelPrinter);
    platform::printerFlush();
  }
  if (!aborted) return true;
  m.run.exit = exec::ExitKind::Prompt;
  return false;
}

}  // namespace

bool execList(Machine& m) { return listCommand(m, false); }
bool execLlist(Machine& m) { return listCommand(m, true); }

}  // namespace kestra::text
