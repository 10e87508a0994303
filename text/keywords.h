// The four keyword tables: spellings and the tokens they code to, in search order.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace kestra::text {

/// One table entry: a lower-case spelling (all bytes below 0x80) and the token byte it codes to.
struct Keyword {
  std::string_view spelling;
  std::uint8_t token;
};

/// A: statements and word operators, B: symbolic operators (both one-byte tokens);
/// C: commands and functions (coded behind tok::kTableC); D: more of both (coded behind tok::kTableD).
enum class KeywordTable : std::uint8_t { A, B, C, D };

/// Entries of `table` in search order. Several spellings may share a token; the first is canonical.
std::span<const Keyword> keywords(KeywordTable table);

/// A keyword found at the start of a text: its token and how many characters it spans.
struct KeywordMatch {
  std::uint8_t token = 0;
  std::uint8_t length = 0;  // 0: nothing matched
  explicit operator bool() const { return length != 0; }
};

/// First entry of `table` whose spelling starts `text`. Tables A, C and D fold ASCII case and apply
/// the boundary rule (a spelling not ending in `(` or `{`, other than `fn`, fails when followed by
/// `$`, `{` or a letter or digit); table B compares exactly. The end of `text` is a boundary.
KeywordMatch matchKeyword(KeywordTable table, std::string_view text);

/// Canonical spelling of `token` in `table`: the first entry carrying it; empty if none does.
std::string_view canonicalSpelling(KeywordTable table, std::uint8_t token);

/// Canonical spelling of a one-byte token of table A or B; empty for 0xB0, 0xB2, 0xBD and the
/// values that neither table uses.
std::string_view oneByteSpelling(std::uint8_t token);

}  // namespace kestra::text
