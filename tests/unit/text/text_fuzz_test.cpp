// Random lines through the tokenizer, the token skipper and the lister.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "machine/messages.h"
#include "tests/unit/text/code_bytes.h"
#include "text/keywords.h"
#include "text/skip_token.h"

namespace kestra::text {
namespace {

using namespace testing;

// Seed: KESTRA_TEXT_SEED if set, else a fixed one so that a run can be repeated.
std::uint32_t fuzzSeed() {
  if (const char* s = std::getenv("KESTRA_TEXT_SEED")) return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  return 20261212;
}

class LineMaker {
 public:
  explicit LineMaker(std::uint32_t seed) : rng_(seed) {
    for (KeywordTable t : {KeywordTable::A, KeywordTable::B, KeywordTable::C, KeywordTable::D}) {
      for (const Keyword& k : keywords(t)) spellings_.emplace_back(k.spelling);
    }
  }

  std::string make() {
    std::string line;
    if (chance(3)) line += lineNumber();
    const int kind = pick(7);
    if (kind == 6) return line + adjacentPieces();
    const std::size_t length = kind == 5 ? 900 + pick(300) : pick(60);
    while (line.size() < length) {
      switch (kind) {
        case 0: line += printable(); break;
        case 1:
        case 5: line += fragment(); break;
        case 2: line += chance(4) ? std::string(1, static_cast<char>(pick(32))) : fragment(); break;
        case 3: line += chance(3) ? std::string(1, static_cast<char>(0x80 + pick(128))) : fragment(); break;
        default: line += chance(2) ? std::string(1, printable()) : fragment(); break;
      }
    }
    return line;
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  bool chance(std::size_t oneIn) { return pick(oneIn) == 0; }
  char printable() { return static_cast<char>(0x20 + pick(95)); }

  std::string lineNumber() {
    std::string s(pick(3), ' ');
    s += std::to_string(chance(20) ? pick(70000) : 1 + pick(65535));
    s += std::string(pick(5), chance(4) ? '\t' : ' ');
    if (chance(4)) s += '*';
    return s;
  }

  // A few short pieces that tend to run into each other, glued or one or two blanks apart.
  std::string adjacentPieces() {
    static const char* const kPieces[] = {
        "then", "goto", "list", "else", "gosub", ".5", "0.", "2.", "0", "1", "12", "x", "a", "go", "Go",
        "end", "if", "loop", "sub", "to", "fn", ".", "#", "!", "*", "**", "&", "_", "=", "<", ">", "/",
        "file1", "rnd", "return", "res", "#i", "#pi", "0x", "0xa", "a(", "a%", "a#", ")", "(", ":", ",",
        "'", "\"", "?", "$", "{", "%", "..", "pai", "factorial(", "date", "locate", "print", "+", "and",
        "or", "e", "i", "pi", "eps", "elseif", "defseg", "console", "edit", "#e", "l?", "rem",
    };
    static const char* const kGlue[] = {"", "", " ", "  "};
    std::string s;
    const std::size_t n = 2 + pick(6);
    for (std::size_t i = 0; i < n; ++i) {
      s += kPieces[pick(std::size(kPieces))];
      s += kGlue[pick(std::size(kGlue))];
    }
    return s;
  }

  std::string fragment() {
    static const char* const kPieces[] = {
        " ",   "  ",  ".",   "..",  ":",  ",",  ";",  "*",  "**", "#",  "#i", "(",   ")",  "()", "\"",
        "'",   "?",   "&",   "_",   "$",  "%",  "=",  "<",  ">",  "/",  "{",  "0",   "0x", "1",  "65535",
        "65536", "9999999999999999999999", "a", "x", "go", "to", "end", "if", "sub", "A1", "fn", "!", "\t",
    };
    switch (pick(4)) {
      case 0: return spellings_[pick(spellings_.size())];
      case 1: {
        std::string s = spellings_[pick(spellings_.size())];
        if (chance(2)) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
      }
      case 2: return std::string(1, printable());
      default: return kPieces[pick(std::size(kPieces))];
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> spellings_;
};

bool isPrintable(const std::string& text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Skips the code token by token with both skippers; both must stop exactly on the final CR.
void expectTokensEndAtTheCR(const Coded& coded, const std::string& text) {
  const std::size_t codeStart = coded.line.numbered ? kCodeOffset : 0;
  const std::size_t end = coded.bytes.size() - 1;
  ASSERT_EQ(coded.bytes[end], kCR) << text;
  // The main data area with the code at a fixed position, as a stored line sits there.
  constexpr std::uint16_t kBase = 0x4000;
  static std::vector<std::uint8_t> area(0x10000);
  std::copy(coded.bytes.begin(), coded.bytes.end(), area.begin() + kBase);
  std::size_t pos = codeStart;
  while (pos != end) {
    ASSERT_LT(pos, end) << text;
    const std::size_t next = skipTokenWithin(coded.bytes, pos);
    ASSERT_EQ(skipToken(area.data(), static_cast<std::uint16_t>(kBase + pos)), kBase + next) << text;
    pos = next;
  }
}

// The bytes around the first place where two codings differ.
std::string firstDifference(const Bytes& a, const Bytes& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const std::size_t from = i > 8 ? i - 8 : 0;
  auto window = [&](const Bytes& x) {
    return hexDump(Bytes(x.begin() + static_cast<std::ptrdiff_t>(std::min(from, x.size())),
                         x.begin() + static_cast<std::ptrdiff_t>(std::min(i + 8, x.size()))));
  };
  return "at byte " + std::to_string(i) + ": " + window(a) + "\n      again: " + window(b);
}

TEST(TextFuzz, RandomLinesCodeSkipListAndCodeBack) {
  const std::uint32_t seed = fuzzSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (set KESTRA_TEXT_SEED to repeat)");
  LineMaker maker(seed);
  int coded = 0;
  int roundTrips = 0;
  int failures = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = maker.make();
    const bool statement = i % 5 == 0;
    const Coded c = codeText(text, statement);
    if (c.raised) continue;
    ++coded;
    ASSERT_NO_FATAL_FAILURE(expectTokensEndAtTheCR(c, text));
    std::string listed;
    ASSERT_NO_THROW(listed = listCoded(c)) << text;
    if (!isPrintable(text) && !std::getenv("KESTRA_TEXT_ALL")) continue;
    // Bare code goes back through the statement form, as decode( and encode( would take it.
    const Coded again = codeText(listed, !c.line.numbered);
    if (again.raised || again.bytes != c.bytes) {
      ADD_FAILURE() << "typed:  " << text << "\nlisted: " << listed << "\n" << firstDifference(c.bytes, again.bytes);
      if (++failures == 5) return;
    }
    ++roundTrips;
  }
  EXPECT_GT(coded, 10000);
  EXPECT_GT(roundTrips, 4000);
}

}  // namespace
}  // namespace kestra::text

namespace kestra::text {
namespace {

// Code that did not come from the tokenizer (a coded file, a coded string) lists or is refused,
// and the bounded skip never leaves it.
TEST(TextFuzz, RandomCodeListsOrIsRefused) {
  const std::uint32_t seed = fuzzSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (set KESTRA_TEXT_SEED to repeat)");
  std::mt19937 rng(seed);
  // Token bytes are likelier than others so that many payloads are reached.
  const std::uint8_t kLikely[] = {0x80, 0x81, 0x84, 0x86, 0xB2, 0xF0, 0xF1, 0xF2, 0xF4, 0xF5, 0xF6, 0x98,
                                  0xAF, 0x8D, 0xBB, 0x22, 0x2E, 0xB3, 0xE7, 0x0D, 0x00, 0x01, 0x02, 0x10};
  int listed = 0;
  for (int i = 0; i < 20000; ++i) {
    Bytes bytes(std::uniform_int_distribution<std::size_t>(0, 40)(rng));
    for (auto& b : bytes) {
      b = rng() % 2 ? kLikely[rng() % std::size(kLikely)] : static_cast<std::uint8_t>(rng());
    }
    std::string out;
    try {
      if (i % 2 == 0) {
        listCode(bytes, out);
      } else {
        listStoredLine(bytes, out);
      }
      ++listed;
    } catch (const BasicError& e) {
      ASSERT_EQ(e.msg, Msg::SyntaxError) << hexDump(bytes);
    }
    for (std::size_t pos = 0; pos < bytes.size();) {
      try {
        const std::size_t next = skipTokenWithin(bytes, pos);
        ASSERT_GT(next, pos);
        ASSERT_LE(next, bytes.size());
        pos = next;
      } catch (const BasicError&) {
        break;
      }
    }
  }
  EXPECT_GT(listed, 1000);
}

}  // namespace
}  // namespace kestra::text
