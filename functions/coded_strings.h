// Coded strings: statement text coded into a string that starts with a zero byte (then the code,
// then two zero bytes), and the text listed back from one. The code keeps its variable names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestra::functions {

/// Room that the coded string of any string fits.
constexpr std::size_t kCodedStringRoom = 16384;

/// Writes the coded string of `text` (the text ends at its first CR) to `out`, which holds
/// kCodedStringRoom bytes, and returns its length; "" gives the one byte 0. `wordLimit` bounds
/// literals (Msg::Overflow).
std::size_t encodeText(std::string_view text, std::uint16_t wordLimit, std::span<std::uint8_t> out);

/// Appends the text of the coded string `coded` (its first byte is 0): the listing of each token,
/// one blank between tokens, two where one would join two words into a keyword, none between a
/// number and its fraction. Raises Msg::SyntaxError when the bytes are not a zero byte, tokens
/// and two zero bytes, Msg::Overflow for more than kCodedStringRoom bytes.
void decodeText(std::span<const std::uint8_t> coded, std::string& out);

}  // namespace kestra::functions
