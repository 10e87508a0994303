// Codes typed text into internal code: stored-line form, direct form and statement text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestra::text {

/// What codeLine produced: a program line (with its number) or a direct-mode statement.
struct CodedLine {
  bool numbered;             // true: `out` holds the stored-line form
  std::uint16_t lineNumber;  // 1..65535 when numbered, else 0
  std::size_t size;          // bytes written to `out`, through the CR
};

/// Codes a typed line into `out` (callers pass kCodedLineBytes = 1 088 bytes). The text ends at its
/// end or at its first CR. With a line number: stored-line form (link 0, number, indent byte
/// min(max(count, 3), 255), code, CR). Without: code then CR, from out[0]. `wordLimit` bounds decimal
/// literals (542 or 846 words). Raises Msg::IllegalLineNumber (line number or reference 0 or above
/// 65535), Msg::Overflow (decimal literal longer than `wordLimit` words), Msg::LineTooLong (the result
/// would not fit `out`; nothing is guaranteed about `out` after an error).
CodedLine codeLine(std::string_view text, std::span<std::uint8_t> out, std::uint16_t wordLimit);

/// Statement-text form: no line number and no label definition are recognised, so a leading number is
/// a number (input answers, eval(, val(, encode(). Writes code then CR from out[0] and returns the
/// bytes written. Raises as codeLine.
std::size_t codeStatementText(std::string_view text, std::span<std::uint8_t> out, std::uint16_t wordLimit);

}  // namespace kestra::text
