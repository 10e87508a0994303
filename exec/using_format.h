// The `using(` rule: a number's text (its sign position, then its digits with an optional `.` and
// fraction) rewritten to a fixed integer width and a fixed count of fraction digits, rounded half
// up on the first dropped digit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// A using number that was left out: no padding and no fit test for the width, none for the
/// fraction (which then counts as 0).
constexpr std::uint16_t kUsingOmitted = 0xFFFF;
/// Largest width, fraction digits and their sum that `using(` accepts.
constexpr std::uint16_t kMaxUsingDigits = 2720;

/// Room the result of applyUsing needs for a text of `textBytes` bytes.
constexpr std::size_t usingResultBytes(std::size_t textBytes) { return 2u * (textBytes + 2u * kMaxUsingDigits + 4u); }

/// Applies the using rule to `text` (sign position first; a NUL there still counts as a position)
/// with integer width `width` (kUsingOmitted, else at least 2) and `fraction` digits; writes the
/// result to `out`, which must hold usingResultBytes(text.size()), and returns its length.
std::size_t applyUsing(std::string_view text, std::uint16_t width, std::uint16_t fraction, std::span<char> out);

/// Writes a number in the using format of the print statement running: `sign` (the sign position;
/// 0 is never written, wherever the padding moves it) and `digits` (the decimal text).
void putUsingNumber(Machine& m, std::uint8_t sign, std::string_view digits);

}  // namespace kestra::exec
