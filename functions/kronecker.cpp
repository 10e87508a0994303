// kro( and the symbol it computes.
#include "functions/kronecker.h"

#include <bit>
#include <utility>

#include "functions/arguments.h"
#include "functions/number_theory.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"

namespace kestra::functions {
namespace {

// Only the lowest bit of the lowest word decides parity.
bool isEven(const ScratchNumber& x) { return (x.low() & 1) == 0; }

/// Divides a nonzero x by its largest power of two; returns the exponent.
unsigned removeTwos(ScratchNumber& x) {
  // x must be nonzero, or this scan would run past the last word. Whole zero words count 16 each,
  // then the trailing zeros of the first nonzero word are added. Words [0, 0x0008] give 16 + 3 =
  // 19.
  std::size_t zeroWords = 0;
  while (x.words[zeroWords] == 0) ++zeroWords;
  const unsigned bits = 16 * static_cast<unsigned>(zeroWords) + static_cast<unsigned>(std::countr_zero(x.words[zeroWords]));
  x.length = mag::shiftDownBits(x.room(), x.view(), bits);
  return bits;
}

}  // namespace

int kronecker(ScratchNumber& a, bool aNegative, ScratchNumber& b, bool bNegative) {
  if (a.isZero() || b.isZero()) return 0;
  // If both are even, they share the factor 2, so the symbol is 0.
  if (isEven(a) && isEven(b)) return 0;
  int s = 1;
  if (aNegative) {
    if (bNegative) s = -s;
    if (isEven(b)) {
      const unsigned a8 = a.low() & 7;
      if (a8 != 3 && a8 != 7) raise(Msg::IllegalParameter);
      if ((removeTwos(b) & 1) && a8 == 3) s = -s;
    }
    if ((b.low() & 3) == 3) s = -s;
  }
  if (isEven(b)) {
    const unsigned a8 = a.low() & 7;
    if (a8 != 1 && a8 != 5) raise(Msg::IllegalParameter);
    if ((removeTwos(b) & 1) && a8 == 5) s = -s;
  }
  // Each pass reduces x mod y and strips twos. It flips the sign for an odd power of two unless y
  // is 1 or 7 mod 8, and for reciprocity when both are 3 mod 4. Then it swaps the roles through
  // the pointers without copying. For kro(3, 5): 3 mod 5 = 3, no flip, swap; 5 mod 3 = 2 gives one
  // two with y = 3, so s = -1 and x = 1, returning -1.
  ScratchNumber* x = &a;
  ScratchNumber* y = &b;
  for (;;) {
    if (y->isOne()) return s;
    reduce(*x, *y);
    if (x->isZero()) return 0;
    if (isEven(*x)) {
      const unsigned y8 = y->low() & 7;
      if ((removeTwos(*x) & 1) && y8 != 1 && y8 != 7) s = -s;
    }
    if (x->isOne()) return s;
    if ((x->low() & 3) == 3 && (y->low() & 3) == 3) s = -s;
    std::swap(x, y);
  }
}

void execKro(Machine& m) {
  const auto [a, b] = readArguments<2>(m);
  requireInteger(a);
  requireInteger(b);
  // kronecker works on the magnitudes in place, so the arguments are copied into scratch numbers
  // first.
  static ScratchNumber x, y;
  x.assign(a);
  y.assign(b);
  const int symbol = kronecker(x, a.negative(), y, b.negative());
  keepFirstArgument(m, 2);
  numbers::storeSmallInteger(numbers::topValue(m), symbol);
}

}  // namespace kestra::functions
