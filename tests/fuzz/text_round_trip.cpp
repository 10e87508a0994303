// Typed text through the tokenizer, the token skipper and the lister; and any bytes as code
// through the lister. Printable text that codes must list to text that codes to the same bytes.
#include <array>
#include <string>

#include "fuzz_machine.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/lister.h"
#include "text/skip_token.h"
#include "text/tokenizer.h"

namespace {

using namespace kestra;

constexpr std::uint16_t kWordLimit = 542;

bool printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

struct Coded {
  std::array<std::uint8_t, text::kCodedLineBytes> bytes{};
  text::CodedLine line{};
  bool ok = false;
  std::span<const std::uint8_t> code() const { return {bytes.data(), line.size}; }
};

Coded codeAs(std::string_view typed, bool statementText) {
  Coded c;
  try {
    c.line = statementText ? text::CodedLine{false, 0, text::codeStatementText(typed, c.bytes, kWordLimit)}
                           : text::codeLine(typed, c.bytes, kWordLimit);
    c.ok = true;
  } catch (const BasicError&) {
  }
  return c;
}

std::string listed(const Coded& c) {
  std::string out;
  if (c.line.numbered) {
    text::listStoredLine(c.code(), out);
  } else {
    text::listCode(c.code(), out);
  }
  return out;
}

/// Every token of coded text skips to the next, ending on the final CR.
void walkTokens(const Coded& c) {
  const std::span<const std::uint8_t> code = c.code();
  std::size_t pos = c.line.numbered ? text::kCodeOffset : 0;
  while (pos + 1 < code.size()) pos = text::skipTokenWithin(code, pos);
  fuzz::require(pos + 1 == code.size() && code[pos] == text::kCR, "tokens do not end on the CR");
}

/// Bytes that did not come from the tokenizer list or are refused with "Syntax error".
void listAnyCode(std::span<const std::uint8_t> bytes) {
  std::string out;
  try {
    text::listCode(bytes, out);
  } catch (const BasicError& e) {
    fuzz::require(e.msg == Msg::SyntaxError, "raw code refused with another message");
  }
  out.clear();
  try {
    text::listStoredLine(bytes, out);
  } catch (const BasicError& e) {
    fuzz::require(e.msg == Msg::SyntaxError, "raw line refused with another message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  listAnyCode({data, size});
  for (const bool statementText : {false, true}) {
    const Coded c = codeAs(typed, statementText);
    if (!c.ok) continue;
    walkTokens(c);
    const std::string text = listed(c);
    if (!printable(typed)) continue;
    const Coded again = codeAs(text, !c.line.numbered);
    fuzz::require(again.ok && again.line.size == c.line.size &&
                      std::equal(c.code().begin(), c.code().end(), again.code().begin()),
                  "listed text does not code back to the same bytes");
  }
  return 0;
}
