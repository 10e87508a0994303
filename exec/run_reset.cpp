#include "exec/run_reset.h"

#include "exec/print_statement.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"

namespace kestra::exec {

void resetRunStateKeepHandler(Machine& m) {
  RunState& r = m.run;
  r.cont = Continuation{};
  numbers::resetCalcStack(m);
  resetPrintDefaults(m);
  r.loopDepth = 0;
  r.routineDepth = 0;
  r.routineStackTop = 0;
  r.evalDepth = 0;
  r.dataPointer = 0;
}

void resetRunState(Machine& m) {
  resetRunStateKeepHandler(m);
  m.run.errorHandler = 0;
}

void recordContinuation(Machine& m, std::uint16_t pc) {
  m.run.cont = Continuation{pc, m.outputMask, m.calc.top};
}

void discardContinuation(Machine& m) { m.run.cont = Continuation{}; }

}  // namespace kestra::exec
