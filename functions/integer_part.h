// The integer part of a non-negative integer, rational or real argument, as isqrt( and nxtprm(
// take it.
#pragma once
#include "functions/scratch_number.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// x := the integer part of `v`: an integer as it is, a rational n/d as floor(n/d), a real with
/// its fraction words dropped. Raises Msg::IllegalParameter for a negative value and for every
/// other type.
void integerPartOf(Machine& m, numbers::ConstValueRef v, ScratchNumber& x);

}  // namespace kestra::functions
