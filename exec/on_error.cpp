#include "exec/on_error.h"

#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"

namespace kestra::exec {

void execOn(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  if (codeByte(m, pc) != text::tok::kTableD || codeByte(m, pc + 1) != text::tokd::kError ||
      codeByte(m, pc + 2) != text::tok::kGoto || !isLineReference(codeByte(m, pc + 3))) {
    raise(Msg::SyntaxError);
  }
  std::uint16_t end = 0;
  bool lineStart = false;
  std::uint16_t handler = resolveTarget(m, static_cast<std::uint16_t>(pc + 3), end, lineStart, Msg::SyntaxError);
  // The handler resumes at token dispatch; a label that starts the handler line is passed here.
  if (lineStart && codeByte(m, handler) == text::tok::kLabel) {
    handler = static_cast<std::uint16_t>(handler + codeByte(m, handler + 1) + 4);
  }
  m.run.errorHandler = handler;
  pc = end;
}

void execError(Machine&) { raise(Msg::SyntaxError); }

}  // namespace kestra::exec
