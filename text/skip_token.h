// Skipping one token of internal code: the step under every scan over code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestra::text {

/// `pos` is the position of a token's first byte in the main data area (`dataArea` is its offset 0);
/// returns the position just after the whole token. A remark (`rem`) returns the position held in
/// its slot when that is non-zero, else the position of the CR that ends its line. Raises
/// Msg::SyntaxError for a first byte 0xF3 or 0xF7..0xFF. For code the tokenizer produced.
std::uint16_t skipToken(const std::uint8_t* dataArea, std::uint16_t pos);

/// The same for code that did not come from our tokenizer (coded files, coded strings): `pos` indexes
/// `code`, and no byte at or past `code.size()` is ever read. A remark's slot is not followed: it
/// returns the position of the next CR. Raises Msg::SyntaxError for 0xF3, 0xF7..0xFF, and for a token
/// that does not end inside `code` (open string, short payload, long count, remark without CR).
std::size_t skipTokenWithin(std::span<const std::uint8_t> code, std::size_t pos);

}  // namespace kestra::text
