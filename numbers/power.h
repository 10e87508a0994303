// The power operator `^`.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// left := left ^ right. Integer exponents by left-to-right binary powering (a negative one
/// first replaces the base by its reciprocal 1 // base, so 2^(-2) is 1//4); 0^0 = 1 and 0^y = 0.
/// Rational exponents, string and packed operands: Msg::IllegalParameter. Real and complex
/// exponents and polynomial bases go to the power table. Msg::Overflow for too long results.
void powerValues(Machine& m, ValueRef left, ValueRef right);

}  // namespace kestra::numbers
