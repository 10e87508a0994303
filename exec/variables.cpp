#include "exec/variables.h"

#include "shell/machine.h"

namespace kestra::exec {

void resetVariables(Machine& m) {
  m.vars = VariableTable{};
  m.setDataWord(m.layout.resSlot, 0);
  m.settings.modulus = 0;
}

}  // namespace kestra::exec
