#include "exec/input_statements.h"

#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"
#include "exec/store_target.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "text/code.h"
#include "text/label_table.h"
#include "text/program_store.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
constexpr std::uint8_t kBlank = ' ';

/// Position of the first item of the next `data` statement at or after `pos` (0: the start of the
/// program), scanning token by token and line by line. Raises "No data" at the end of the program.
std::uint16_t nextDataItem(Machine& m, std::uint16_t pos) {
  if (pos == 0) {
    if (m.dataWord(m.layout.textStart) == 0) raise(Msg::NoData);
    pos = text::codeStartOf(m.layout.textStart);
  }
  for (;;) {
    const std::uint8_t t = codeByte(m, pos);
    if (t == tok::kData) return static_cast<std::uint16_t>(pos + 1);
    if (t == text::kCR) {
      pos = nextLineCode(m, pos);
      if (pos == 0) raise(Msg::NoData);
    } else {
      pos = skipOne(m, pos);
    }
  }
}

}  // namespace

void execRead(Machine& m) {
  RunState& r = m.run;
  do {
    const StoreTarget target = readStoreTarget(m);
    std::uint16_t item = 0;
    if (r.insideData && codeByte(m, r.dataPointer) == tok::kComma) {
      item = static_cast<std::uint16_t>(r.dataPointer + 1);
    } else {
      item = nextDataItem(m, r.dataPointer);
    }
    while (codeByte(m, item) == kBlank) ++item;
    // The item is an expression of its own, evaluated where it stands.
    const std::uint16_t resume = r.pc;
    r.pc = item;
    numbers::evaluate(m);
    r.dataPointer = r.pc;
    r.insideData = true;
    r.pc = resume;
    storeIntoTarget(m, target);
  } while (codeByte(m, r.pc) == tok::kComma && ++r.pc);
}

void execRestoreData(Machine& m) {
  RunState& r = m.run;
  const std::uint8_t t = codeByte(m, r.pc);
  std::uint16_t target = 0;
  if (t == tok::kWordInt) {
    const text::FoundLine found = text::findLine(m, codeWord(m, static_cast<std::uint16_t>(r.pc + 1)));
    if (found.kind != text::FindKind::Exact) raise(Msg::NoData);
    target = text::codeStartOf(found.pos);
    r.pc = static_cast<std::uint16_t>(r.pc + 3);
  } else if (isLineReference(t)) {
    std::uint16_t end = 0;
    bool lineStart = false;
    target = resolveTarget(m, r.pc, end, lineStart, Msg::SyntaxError);
    r.pc = end;
  } else {
    raise(Msg::SyntaxError);
  }
  r.dataPointer = target;
  r.insideData = false;
}

}  // namespace kestra::exec
