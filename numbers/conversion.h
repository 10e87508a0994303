// Numbers to decimal text: the digits of an integer, and of a real with its point and at most D
// fraction digits. The text is written to the conversion buffer with one free position in front
// of it, where the output statements put the sign character.
#pragma once
#include <cstdint>
#include <string_view>

#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// Decimal text of a magnitude in the conversion buffer: `text` is the digits (and for a real the
/// `.` and fraction digits), NUL-terminated; text.data()[-1] is free for the sign character.
struct DecimalText {
  char* start;  // first character; start[-1] is the sign position
  std::size_t length;
  std::string_view view() const { return {start, length}; }
};

/// The digits of |v| for an integer v. Never fails.
DecimalText integerToDecimal(Machine& m, ConstValueRef v);
/// Integer part, `.`, and at most D (display decimals) fraction digits of |v| for a real v:
/// truncated, except that a last four kept digits of 9999 round up one unit; trailing zeros
/// removed but one fraction digit kept (2.0). Never fails.
DecimalText realToDecimal(Machine& m, ConstValueRef v);
/// integerToDecimal or realToDecimal by the type of v (an integer or a real).
DecimalText numberToDecimal(Machine& m, ConstValueRef v);

}  // namespace kestra::numbers
