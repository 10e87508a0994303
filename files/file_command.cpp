#include "files/file_command.h"

#include "exec/dispatch_internal.h"
#include "exec/run_reset.h"
#include "machine/machine.h"

namespace kestra::files {

bool backToPrompt(Machine& m) {
  m.run.exit = exec::ExitKind::Prompt;
  exec::discardContinuation(m);
  if (m.run.nesting == 0) return false;
  // Inside a function the nested dispatch loops cannot hand control back one by one.
  exec::resetRunStateKeepHandler(m);
  throw exec::ExecutionStopped{true};
}

}  // namespace kestra::files
