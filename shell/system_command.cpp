#include "shell/system_command.h"

#include "shell/machine.h"
#include "shell/startup.h"
#include "text/code.h"

namespace kestra {

void execSystem(Machine& m) {
  if (*m.data(m.run.pc) == '-') ++m.run.pc;  // accepted and without effect
  exitInterpreter(m, 0);
}

}  // namespace kestra
