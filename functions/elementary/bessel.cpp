// besselj( and besseli(: the power series with the ordinary operators.
//   J_n(x) = sum (-1)^k (x/2)^(n+2k) / (k! (n+k)!),  I_n(x) = sum (x/2)^(n+2k) / (k! (n+k)!).
#include "functions/arguments.h"
#include "functions/consecutive_product.h"
#include "functions/elementary/elementary.h"
#include "functions/elementary/real_values.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/integer_ops.h"
#include "numbers/operators.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

using numbers::ValueRef;

constexpr std::uint16_t kLargestOrder = 1014;

/// The order n: an integer 0..kLargestOrder followed by a comma; anything else is IP.
std::uint16_t readOrder(Machine& m) {
  numbers::evaluate(m);
  const auto n = numbers::topAsWord(m);
  if (!n || *n > kLargestOrder || !text::takeCode(m, text::tok::kComma)) raise(Msg::IllegalParameter);
  numbers::drop(m);
  return *n;
}

/// Pushes `base` raised to the integer `exponent` with the `^` operator; returns it.
ValueRef pushPower(Machine& m, ValueRef base, std::uint16_t exponent) {
  numbers::pushValue(m, base);
  numbers::pushWord(m, exponent);
  numbers::powerTop(m);
  return numbers::topValue(m);
}

void bessel(Machine& m, bool modified) {
  const std::uint16_t n = readOrder(m);
  readLastArgument(m);
  const ValueRef x = numbers::topValue(m);
  isComplexArgument(x);  // a number or a complex value, else IP
  // h = x / 2, h2 = h^2
  const ValueRef h = pushCopy(m, x);
  numbers::pushWord(m, 2);
  numbers::divideTop(m);
  const ValueRef h2 = pushPower(m, h, 2);
  // The first term: 1 for n = 0, else h^n / n!.
  if (n == 0) {
    numbers::pushWord(m, 1);
  } else {
    pushPower(m, h, n);
    ScratchNumber factorial;
    multiplyRange(factorial, 2, n);
    storeInteger(pushZero(m), factorial);
    numbers::divideTop(m);
  }
  const ValueRef term = numbers::topValue(m);
  const ValueRef sum = pushCopy(m, term);
  for (std::uint64_t k = 1;; ++k) {
    // term = term * h2 / (k (n + k))
    multiplyValues(m, term, h2);
    const ValueRef divisor = pushZero(m);
    numbers::storeSmallInteger(divisor, static_cast<std::int64_t>(k * (n + k)));
    divideValues(m, term, divisor);
    numbers::drop(m);
    if (term.isZero()) break;
    if (!modified && (k & 1) != 0) {
      subtractValues(m, sum, term);
    } else {
      addValues(m, sum, term);
    }
  }
  x.assign(sum);
  for (int i = 0; i < 4; ++i) numbers::drop(m);
}

}  // namespace

void execBesselj(Machine& m) { bessel(m, false); }
void execBesseli(Machine& m) { bessel(m, true); }

}  // namespace kestra::functions
