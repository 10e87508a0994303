/*
 * Resets the run state: the continuation, the calculation stack (emptied down to the result slot),
 * the loop and routine depths, the routine stack and the data pointer; resetRunState also clears
 * the error handler.
 */
#include "exec/run_state.h"

#include "shell/machine.h"

namespace kestra::exec {

void resetRunStateKeepHandler(Machine& m) {
  RunState& r = m.run;
  r.cont = Continuation{};
  m.calc.bottom = m.layout.resSlot;
  m.calc.top = m.calc.bottom;
  r.loopDepth = 0;
  r.routineDepth = 0;
  r.routineStackTop = 0;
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
