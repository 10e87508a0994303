/*
 * Tests the tokenizer by coding typed text and comparing hex dumps of the produced bytes with the
 * expected code. Shared statement cases are coded as statement text. Those without a leading
 * number are also coded as typed direct lines. The local line cases must come out in stored form:
 * link, line number, indent, code and CR. Further tests check illegal line numbers, lines too long
 * for the 1 088-byte buffer, and decimal literals at the word limits, where codeStatementText
 * throws BasicError with Overflow.
 */
#include "text/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/text/code_bytes.h"
#include "tests/unit/text/statement_cases.h"

namespace kestra::text {
namespace {

using namespace testing;


// Typed lines with a line number and their stored form: link 0, number, indent, code, CR.
const std::vector<CodeCase> kLineCases = {
    {"10 print 1", code({W(0), W(10), 3, 0x99, 0xF1, W(1), CR})},
    {"10print 1", code({W(0), W(10), 3, 0x99, 0xF1, W(1), CR})},
    {"10      print 1", code({W(0), W(10), 6, 0x99, 0xF1, W(1), CR})},
    {"10\tprint 1", code({W(0), W(10), 3, 0x99, 0xF1, W(1), CR})},
    {"10 \tx", code({W(0), W(10), 4, 0x83, 2, 'X', 0, CR})},
    {"10" + std::string(300, ' ') + "x", code({W(0), W(10), 255, 0x83, 2, 'X', 0, CR})},
    {"10" + std::string(100, '\t') + "x", code({W(0), W(10), 255, 0x83, 2, 'X', 0, CR})},
    {"  65535 x", code({W(0), W(65535), 3, 0x83, 2, 'X', 0, CR})},
    {"10", code({W(0), W(10), 3, CR})},
    {"10 *loop print 1", code({W(0), W(10), 3, 0xF5, 4, "Loop", W(0), 0x99, 0xF1, W(1), CR})},
    {"10 *loop: print 1", code({W(0), W(10), 3, 0xF5, 4, "Loop", W(0), 0x99, 0xF1, W(1), CR})},
    {"10 *", code({W(0), W(10), 3, 0xF5, 1, '_', W(0), CR})},
    {"10 ** 2", code({W(0), W(10), 3, 0xB7, 0xF1, W(2), CR})},
    {"10 *abcdefghijklmnopqrstuvwxyz", code({W(0), W(10), 3, 0xF5, 23, "Abcdefghijklmnopqrstuvw", W(0), CR})},
    {"10 fnsq(x)=x*x",
     code({W(0), W(10), 3, 0xB3, 0xF5, 2, "Sq", W(0), '(', 0x83, 2, 'X', 0, ')', 0xD1, 0x83, 2, 'X', 0, 0xE5, 0x83,
           2, 'X', 0, CR})},
};

// Skips leading spaces and tabs and looks at the first other character. Empty or all-blank text
// gives false.
bool startsWithDigit(std::string_view text) {
  const std::size_t at = text.find_first_not_of(" \t");
  return at != std::string_view::npos && text[at] >= '0' && text[at] <= '9';
}

TEST(Tokenizer, CodesStatementsToTheExpectedBytes) {
  for (const CodeCase& c : kStatementCases) {
    // With true the text is coded as statement text, so a leading number is a value and not a line
    // number, as StatementTextHasNoLineNumber shows.
    const Coded got = codeText(c.text, true);
    ASSERT_FALSE(got.raised) << c.text;
    EXPECT_EQ(hexDump(got.bytes), hexDump(c.expected)) << c.text;
    // Typed text that begins with a digit becomes a numbered line, so only the other cases can be
    // expected to code the same when typed directly.
    if (!startsWithDigit(c.text)) {
      const Coded typed = codeText(c.text);
      EXPECT_FALSE(typed.line.numbered) << c.text;
      EXPECT_EQ(hexDump(typed.bytes), hexDump(c.expected)) << c.text;
    }
  }
}

TEST(Tokenizer, CodesNumberedLinesToStoredForm) {
  for (const CodeCase& c : kLineCases) {
    const Coded got = codeText(c.text);
    ASSERT_FALSE(got.raised) << c.text;
    // Every line case begins with a number, so each must come out as a numbered line.
    EXPECT_TRUE(got.line.numbered) << c.text;
    EXPECT_EQ(hexDump(got.bytes), hexDump(c.expected)) << c.text;
  }
}

TEST(Tokenizer, ReportsLineNumberAndForm) {
  // Blanks before the line number are skipped, as in the "  65535 x" line case.
  const Coded numbered = codeText("  120 print");
  EXPECT_TRUE(numbered.line.numbered);
  EXPECT_EQ(numbered.line.lineNumber, 120);
  // The reported size covers the whole coded line, header and CR included.
  EXPECT_EQ(numbered.line.size, numbered.bytes.size());
  const Coded direct = codeText("print 120");
  EXPECT_FALSE(direct.line.numbered);
}

// Statement text knows no line number and no label definition.
TEST(Tokenizer, StatementTextHasNoLineNumber) {
  struct Case {
    const char* text;
    Bytes expected;
  };
  // A plain zero gets its own one-byte form 0xF0, while 5 and 10 take 0xF1 and a word. After a
  // number in statement text, `*` is multiplication and not a label.
  const Case cases[] = {
      {"5", code({0xF1, W(5), CR})},
      {"10 *a", code({0xF1, W(10), 0xE5, 0x83, 2, 'A', 0, CR})},
      {"0", code({0xF0, CR})},
      {"  print 1", code({0x99, 0xF1, W(1), CR})},
  };
  for (const Case& c : cases) {
    const Coded got = codeText(c.text, true);
    ASSERT_FALSE(got.raised) << c.text;
    EXPECT_EQ(hexDump(got.bytes), hexDump(c.expected)) << c.text;
  }
}

struct ErrorCase {
  std::string text;
  Msg error;
};

TEST(Tokenizer, RaisesForBadNumbersAndLongLines) {
  // Line numbers must lie in 1..65535, both for a line's own number and for a target after goto,
  // gosub, then, else or list. "00" is refused like "0".
  const std::vector<ErrorCase> cases = {
      {"65536 print", Msg::IllegalLineNumber},
      {"0 print", Msg::IllegalLineNumber},
      {"00", Msg::IllegalLineNumber},
      {"99999999999999999999", Msg::IllegalLineNumber},
      {"goto 0", Msg::IllegalLineNumber},
      {"gosub 65536", Msg::IllegalLineNumber},
      {"if a then 0", Msg::IllegalLineNumber},
      {"else 70000", Msg::IllegalLineNumber},
      {"list 0", Msg::IllegalLineNumber},
      {"10 goto 0", Msg::IllegalLineNumber},
      // Code grows faster than text: `.;` codes 7 bytes.
      {[] {
         std::string s;
         // The 400 characters code to 1 400 bytes, past the buffer even though the text is short.
         for (int i = 0; i < 200; ++i) s += ".;";
         return s;
       }(),
       Msg::LineTooLong},
      {"10 " + std::string(1083, '('), Msg::LineTooLong},
      {"'" + std::string(1085, 'x'), Msg::LineTooLong},
      {"\"" + std::string(1086, 'x'), Msg::LineTooLong},
      {"x=0x" + std::string(2200, 'f'), Msg::LineTooLong},
  };
  for (const ErrorCase& c : cases) {
    const Coded got = codeText(c.text);
    // Only the first 40 characters are printed, because several texts run past a thousand
    // characters.
    ASSERT_TRUE(got.raised) << c.text.substr(0, 40);
    EXPECT_EQ(got.error, c.error) << c.text.substr(0, 40);
  }
}

TEST(Tokenizer, FillsTheBufferExactly) {
  // Code 1 085 + CR = 1 086 bytes without a number, 5 + 1 082 + 1 with one.
  EXPECT_EQ(codeText("'" + std::string(1084, 'x')).bytes.size(), 1088u);
  EXPECT_EQ(codeText("10 '" + std::string(1079, 'x')).bytes.size(), 1088u);
  // One character more than the line above no longer fits, so coding raises instead of returning
  // bytes.
  EXPECT_TRUE(codeText("10 '" + std::string(1080, 'x')).raised);
  // Each `(` is stored as itself in one byte: 5 header bytes + 1 082 + CR = 1 088.
  EXPECT_EQ(codeText("10 " + std::string(1082, '(')).bytes.size(), 1088u);
}

// The longest literal has as many words as the word limit; one digit more is "Overflow".
TEST(Tokenizer, DecimalLiteralsStopAtTheWordLimit) {
  for (std::uint16_t limit : {kStandardWordLimit, kLargestWordLimit}) {
    // 2^(16 limit) - 1 in decimal, by doubling a decimal string.
    std::string pow = "1";
    // Doubling 16·limit times yields 2^(16·limit), for example 65536 when limit is 1.
    for (int i = 0; i < 16 * limit; ++i) {
      int carry = 0;
      for (auto it = pow.rbegin(); it != pow.rend(); ++it) {
        const int d = (*it - '0') * 2 + carry;
        *it = static_cast<char>('0' + d % 10);
        carry = d / 10;
      }
      if (carry) pow.insert(pow.begin(), '1');
    }
    std::string largest = pow;
    // Subtracting 1 only touches the last digit, because a power of two never ends in 0. For
    // example, 65536 becomes 65535.
    for (auto it = largest.rbegin();; ++it) {  // pow is never a multiple of 10
      if (*it != '0') {
        --*it;
        break;
      }
    }
    std::array<std::uint8_t, 4096> big{};
    const std::size_t n = codeStatementText(largest, big, limit);
    // The size is the 0xF2 byte, the count word, limit words and CR. For limit 1 that is 3 + 2 + 1
    // = 6.
    ASSERT_EQ(n, 3u + 2u * limit + 1u);
    EXPECT_EQ(big[0], tok::kLongInt);
    // The count word is stored low byte first.
    EXPECT_EQ(big[1] | (big[2] << 8), limit);
    // 2^(16·limit) − 1 has every bit set, so each word byte is 0xFF.
    for (std::size_t i = 3; i < n - 1; ++i) ASSERT_EQ(big[i], 0xFF) << i;
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees a BasicError.
    EXPECT_THROW(
        {
          try {
            codeStatementText(pow, big, limit);
          } catch (const BasicError& e) {
            EXPECT_EQ(e.msg, Msg::Overflow);
            throw;
          }
        },
        BasicError);
    // Leading zeros do not count.
    EXPECT_NO_THROW(codeStatementText("000" + largest, big, limit));
    if (limit == kStandardWordLimit) {
      // The 542-word literal fills a direct line's buffer exactly; with a line number it does not fit.
      EXPECT_EQ(codeText(largest, true).bytes.size(), std::size_t{kCodedLineBytes});
      // The numbered form adds the 5-byte header in place of nothing, so the same literal
      // overflows the buffer.
      EXPECT_EQ(codeText("10 " + largest).error, Msg::LineTooLong);
    }
  }
}

}  // namespace
}  // namespace kestra::text
