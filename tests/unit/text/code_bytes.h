// Helpers for the text tests: writing expected code compactly, coding and listing lines.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "machine/build_config.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/lister.h"
#include "text/tokenizer.h"

namespace kestra::text::testing {

using Bytes = std::vector<std::uint8_t>;

/// The CR that ends every coded line.
constexpr int CR = 0x0D;

/// One piece of expected code: a byte, a little-endian word (W) or the bytes of a text.
struct Piece {
  Bytes bytes;
  Piece(int byte) : bytes{static_cast<std::uint8_t>(byte)} {}
  Piece(const char* text) : bytes(text, text + std::char_traits<char>::length(text)) {}
  explicit Piece(Bytes b) : bytes(std::move(b)) {}
};

inline Piece W(unsigned word) {
  return Piece(Bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
}

inline Bytes code(std::initializer_list<Piece> pieces) {
  Bytes out;
  for (const Piece& p : pieces) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
  return out;
}


/// Result of coding a line in one of the tokenizer's forms; `error` set when it raised.
struct Coded {
  Bytes bytes;
  CodedLine line{};
  bool raised = false;
  Msg error = Msg::SyntaxError;
};

inline Coded codeText(std::string_view text, bool statementText = false, std::uint16_t wordLimit = kStandardWordLimit) {
  std::array<std::uint8_t, kCodedLineBytes> buf{};
  Coded c;
  try {
    if (statementText) {
      c.line = {false, 0, codeStatementText(text, buf, wordLimit)};
    } else {
      c.line = codeLine(text, buf, wordLimit);
    }
    c.bytes.assign(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(c.line.size));
  } catch (const BasicError& e) {
    c.raised = true;
    c.error = e.msg;
  }
  return c;
}

/// Text of a coded line: a stored line when numbered, else bare code.
inline std::string listCoded(const Coded& c) {
  std::string out;
  if (c.line.numbered) {
    listStoredLine(c.bytes, out);
  } else {
    listCode(c.bytes, out);
  }
  return out;
}

inline std::string hexDump(const Bytes& b) {
  std::string s;
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (std::uint8_t x : b) {
    s += kDigits[x >> 4];
    s += kDigits[x & 0xF];
    s += ' ';
  }
  return s;
}

}  // namespace kestra::text::testing
