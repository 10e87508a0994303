// Operators on packed values: appending and element-wise equality.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// P + P: one packed value with the elements of both; P + v: v appended as the last element.
/// Msg::Overflow when the total length passes the word limit.
void appendPacked(Machine& m, ValueRef left, ConstValueRef right);
/// Equal when the element counts are equal and each element equals its counterpart by the
/// equality rules (recursively); Msg::IllegalParameter where those rules refuse a pair.
unsigned comparePackedEqual(Machine& m, ConstValueRef left, ConstValueRef right);

}  // namespace kestra::numbers
