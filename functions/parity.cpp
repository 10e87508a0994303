// odd( and even(: the parity of an integer's magnitude.
#include "functions/arguments.h"
#include "functions/number_theory.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"

namespace kestra::functions {
namespace {

/// Replaces the integer argument by 1 when its parity is `wantOdd`, else 0.
void parity(Machine& m, bool wantOdd) {
  readLastArgument(m);
  const numbers::ValueRef v = numbers::topValue(m);
  requireInteger(v);
  const bool odd = !v.isZero() && (v.word(0) & 1) != 0;
  replaceArgumentsByWord(m, 1, odd == wantOdd ? 1 : 0);
}

}  // namespace

void execOdd(Machine& m) { parity(m, true); }
void execEven(Machine& m) { parity(m, false); }

}  // namespace kestra::functions
