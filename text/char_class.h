// Character classes of typed text, shared by the tokenizer and the lister.
#pragma once
#include <cstdint>

namespace kestra::text {

/// Blanks between tokens: space, TAB and NUL.
constexpr bool isBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == 0; }
constexpr bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
/// ASCII letters only: bytes from 0x80 up are never letters.
constexpr bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAlphanumeric(std::uint8_t c) { return isDigit(c) || isLetter(c); }
constexpr bool isHexDigit(std::uint8_t c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
/// Characters that continue a variable or label name.
constexpr bool isNameChar(std::uint8_t c) {
  return isAlphanumeric(c) || c == '_' || c == '$' || c == '?' || c == '&' || c >= 0x80;
}
/// First byte of a Shift-JIS double-byte character: the byte after it belongs to the same character.
constexpr bool isLeadByte(std::uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr std::uint8_t toLower(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
constexpr std::uint8_t toUpper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

}  // namespace kestra::text
