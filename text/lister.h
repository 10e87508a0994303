// Lists internal code as text that codes back to the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kestra::text {

/// Appends the text of one stored line to `out`: the line number right-aligned in 5 columns, the
/// indent, the statement text; no CR and no trailing spacing blank. `line` starts at the link field
/// and reaches at least through the line's CR. The code must be unlinked and unresolved (0xF4 and
/// 0xF6 are listed like 0xF1 and 0xF5 but mean nothing then). Raises Msg::SyntaxError for malformed
/// code (a token that is not one or does not end before the end of `line`).
void listStoredLine(std::span<const std::uint8_t> line, std::string& out);

/// Appends the text of bare code (direct form, a coded string): the tokens from code[0] up to the
/// first CR, or to the end of `code` if it has none. Raises Msg::SyntaxError for malformed code.
void listCode(std::span<const std::uint8_t> code, std::string& out);

/// Appends the text of the single token at `pos` of `code` by the per-token listing rules, looking at
/// its neighbours only where a rule needs them (a label after `fn`, absorbed empty brackets); returns
/// the position after it. No spacing blank is written before or after the token. Raises
/// Msg::SyntaxError as listCode.
std::size_t listToken(std::span<const std::uint8_t> code, std::size_t pos, std::string& out);

}  // namespace kestra::text
