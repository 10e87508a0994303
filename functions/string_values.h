// Strings as function arguments and results: the checks and the stores every string function
// shares.
#pragma once
#include <cstddef>
#include <cstdint>

#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// The bytes of a string value; Msg::IllegalParameter for any other value.
numbers::StringParts stringOf(numbers::ConstValueRef v);

/// Writes the string of `count` bytes at `bytes` into `v` (the bytes may lie inside `v`), the
/// unused half of an odd last word zeroed. The caller has checked the length against the longest
/// string.
void storeString(numbers::ValueRef v, const std::uint8_t* bytes, std::size_t count);

/// Pushes the string of `count` bytes. Msg::Overflow beyond the longest string,
/// Msg::CalcStackFull.
void pushString(Machine& m, const std::uint8_t* bytes, std::size_t count);

}  // namespace kestra::functions
