#include "exec/run_state.h"

#include "shell/machine.h"

namespace kestra::exec {

void resetRunState(Machine& m) {
  m.calc.bottom = m.layout.resSlot;
  m.calc.top = m.calc.bottom;
}

}  // namespace kestra::exec
