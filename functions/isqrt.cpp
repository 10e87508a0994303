// isqrt(: the integer square root, with the remainder in `res`.
#include "functions/arguments.h"
#include "functions/integer_part.h"
#include "functions/number_theory.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude_theory.h"

namespace kestra::functions {

void execIsqrt(Machine& m) {
  readLastArgument(m);
  const numbers::ValueRef v = numbers::topValue(m);
  static ScratchNumber x, root, remainder;
  // A non-integer argument is truncated first. isqrt(10.7) works on 10, giving root 3 and
  // remainder 10 - 9 = 1.
  integerPartOf(m, v, x);
  const auto lengths = mag::squareRoot(root.room(), remainder.room(), x.view());
  root.length = lengths.root;
  remainder.length = lengths.remainder;
  // The remainder goes to res before the root replaces the argument v on the stack.
  storeInteger(numbers::resValue(m), remainder);
  storeInteger(v, root);
}

}  // namespace kestra::functions
