#include "commands/system_command.h"

#include "machine/exit.h"
#include "machine/machine.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra {

void execSystem(Machine& m) {
  text::takeCode(m, '-');  // accepted and without effect
  exitInterpreter(0);
}

}  // namespace kestra
