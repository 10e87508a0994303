// Conversion between integer magnitudes and plain decimal digit strings.
//
// Only the digits: signs, blanks, points and separators belong to the print and literal code that
// calls these. Magnitudes are normalized 16-bit word spans as in numbers/magnitude.h.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "numbers/magnitude.h"

namespace kestra::numbers {

/// Upper bound on the decimal digits of a magnitude of `words` words: 16 * log10(2) per word,
/// rounded up (one digit for zero); 2 611 for 542 words.
constexpr std::size_t maxDecimalDigits(std::size_t words) {
  return words == 0 ? 1 : (words * 16 * 30103 + 99999) / 100000;
}

/// Writes the decimal digits of `a` into `out`, most significant first, as ASCII '0'..'9' with no
/// sign, no leading zero and no terminator; zero gives "0". Returns the number of digits.
/// `out` must hold maxDecimalDigits(a.size()) characters.
std::size_t toDecimal(std::span<char> out, magnitude::ConstWordSpan a);

/// Reads `digits` (only '0'..'9'; leading zeros allowed, empty reads as zero) into `out` and
/// returns the normalized length. Raises Msg::Overflow when the value needs more than
/// magnitude::wordLimit() words (before writing `out`); `out` must hold the result.
std::size_t fromDecimal(magnitude::WordSpan out, std::string_view digits);

}  // namespace kestra::numbers
