#include "functions/complex_parts.h"

#include "functions/arguments.h"
#include "numbers/calc_stack.h"
#include "numbers/complex_ops.h"
#include "numbers/real_ops.h"

namespace kestra::functions {
namespace {

/// Reads the one argument and applies `part` to it in place.
void applyToArgument(Machine& m, void (*part)(numbers::ValueRef)) {
  readLastArgument(m);
  part(numbers::topValue(m));
}

}  // namespace

void execRe(Machine& m) { applyToArgument(m, &numbers::realPart); }
void execIm(Machine& m) { applyToArgument(m, &numbers::imaginaryPart); }
void execConj(Machine& m) { applyToArgument(m, &numbers::conjugate); }
void execEps(Machine& m) { numbers::pushEpsilon(m); }

}  // namespace kestra::functions
