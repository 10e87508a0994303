/*
 * Reads where a value brought in from outside an expression will go, evaluating any indices at
 * once, and later stores it there. storeIntoTarget stores the calculation stack's top and drops
 * it, so the value must be on top when it is called.
 */
#include "exec/store_target.h"

#include "exec/assignment.h"
#include "exec/ema_statements.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "text/code_cursor.h"

namespace kestra::exec {

StoreTarget readStoreTarget(Machine& m) {
  StoreTarget target;
  if (ems::atEmaToken(m)) {
    target.ema = true;
    target.at = readEmaTarget(m);
    return target;
  }
  if (!text::isVariableToken(text::peekCode(m))) raise(Msg::SyntaxError);
  target.var = variableAddress(m);
  return target;
}

void storeIntoTarget(Machine& m, const StoreTarget& target) {
  if (target.ema) return storeIntoEma(m, target.at);
  storeValue(m, target.var, m.calc.top);
  numbers::drop(m);
}

}  // namespace kestra::exec
