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
/// exponents go to fractionalPower, polynomial bases to the power table. Msg::Overflow for too long results.
void powerValues(Machine& m, ValueRef left, ValueRef right);

/// left := left ^ right for a nonzero number or complex base and a real or complex exponent:
/// exp(y * log x) for a complex y or a real |y| < 1; b^n * exp(f * log x) for a real |y| >= 1
/// (n its integer part, f its signed fraction part, b = x or 1 / x by the sign of y). The
/// errors of exp and log (Msg::IllegalParameter for log 0, Msg::Overflow).
void fractionalPower(Machine& m, ValueRef left, ConstValueRef right);

}  // namespace kestra::numbers
