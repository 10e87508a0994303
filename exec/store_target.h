// The target of a statement that stores values it brings in from outside an expression (`input`,
// `strinput`, `read`, `input #`): a variable, an array element, or an element of an expanded-memory
// array.
#pragma once
#include "ems/ema_reference.h"
#include "exec/variables.h"

namespace kestra::exec {

struct StoreTarget {
  bool ema = false;
  VarRef var{};            // when !ema
  ems::EmaIndices at{};    // when ema
};

/// Reads the target at m.run.pc, its indices evaluated now. Msg::SyntaxError when no target stands
/// there; the errors of the reference.
StoreTarget readStoreTarget(Machine& m);
/// Stores the top value of the calculation stack into `target` by its store rule and drops it.
void storeIntoTarget(Machine& m, const StoreTarget& target);

}  // namespace kestra::exec
