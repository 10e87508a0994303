#include "files/file_command.h"

#include "exec/dispatch_internal.h"
#include "exec/run_reset.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"

namespace kestra::files {

bool atStatementEnd(Machine& m) {
  const std::uint8_t t = *m.data(m.run.pc);
  return t == text::kCR || t == text::tok::kColon;
}

void expectToken(Machine& m, std::uint8_t token) {
  if (*m.data(m.run.pc) != token) raise(Msg::SyntaxError);
  ++m.run.pc;
}

bool backToPrompt(Machine& m) {
  m.run.exit = exec::ExitKind::Prompt;
  exec::discardContinuation(m);
  if (m.run.nesting == 0) return false;
  // Inside a function the nested dispatch loops cannot hand control back one by one.
  exec::resetRunStateKeepHandler(m);
  throw exec::ExecutionStopped{true};
}

}  // namespace kestra::files
