#include "commands/system_command.h"

#include "machine/exit.h"
#include "machine/machine.h"
#include "text/code.h"

namespace kestra {

void execSystem(Machine& m) {
  if (*m.data(m.run.pc) == '-') ++m.run.pc;  // accepted and without effect
  exitInterpreter(0);
}

}  // namespace kestra
