// Operators on strings: concatenation and comparison.
#pragma once
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// left := left followed by right. Msg::Overflow beyond the longest string.
void concatenateStrings(Machine& m, ValueRef left, ConstValueRef right);
/// Equal when the byte counts and all bytes are equal; otherwise unequal (outcome bits).
unsigned compareStringsEqual(Machine& m, ConstValueRef left, ConstValueRef right);
/// Lexicographic on unsigned bytes over the common length; a proper prefix is smaller.
unsigned compareStringsOrder(Machine& m, ConstValueRef left, ConstValueRef right);

}  // namespace kestra::numbers
