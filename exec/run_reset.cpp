/*
 * Resets the run state and records or forgets where a stopped program resumes. resetRunState
 * differs from resetRunStateKeepHandler only by also clearing the error handler.
 */
#include "ems/expanded_memory.h"
#include "exec/run_reset.h"

#include <algorithm>

#include "exec/print_statement.h"
#include "exec/routine_stack.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"

namespace kestra::exec {

void resetRunStateKeepHandler(Machine& m) {
  RunState& r = m.run;
  r.cont = Continuation{};
  // With calls open, routine 0's saved tops mark where the outermost call began; the array top is
  // held between the area limit and its current value.
  if (r.routineDepth != 0) {
    // Arrays made by the calls (copies, local arrays) go; names shared by address part again.
    m.vars.arrayTop = std::max(m.vars.areaLimit, std::min(m.vars.arrayTop, r.routines[0].arrayTop));
    ems::lowerTop(m, r.routines[0].emaTop);
  }
  abandonCalls(m);
  numbers::resetCalcStack(m);
  resetPrintDefaults(m);
  r.loopDepth = 0;
  r.routineDepth = 0;
  r.evalDepth = 0;
  r.dataPointer = 0;
  r.insideData = false;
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
