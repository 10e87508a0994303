// Coded strings: decode( lists what encode( coded so that it codes back to the same bytes, and
// neither decode( nor val( reads or writes outside the string for any bytes at all.
#include "functions/coded_strings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "machine/messages.h"
#include "shell/command_loop.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/text/statement_cases.h"

namespace kestra::functions {
namespace {

constexpr std::uint16_t kWordLimit = 542;

std::vector<std::uint8_t> encoded(std::string_view text) {
  std::array<std::uint8_t, kCodedStringRoom> out;
  const std::size_t n = encodeText(text, kWordLimit, out);
  return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::string decoded(const std::vector<std::uint8_t>& coded) {
  std::string text;
  decodeText(coded, text);
  return text;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  return s;
}

// Every statement of the tokenizer's table: its coded string, listed by decode( and coded again,
// gives the same bytes.
TEST(CodedStrings, DecodedTextCodesBackToTheSameBytes) {
  for (const text::testing::CodeCase& c : text::testing::kStatementCases) {
    const std::vector<std::uint8_t> coded = encoded(c.text);
    const std::string listing = decoded(coded);
    EXPECT_EQ(hex(encoded(listing)), hex(coded)) << "text: " << c.text << "\ndecoded: " << listing;
  }
}

struct DecodeCase {
  const char* text;
  const char* listing;
};
constexpr DecodeCase kDecodeCases[] = {
    {"1+2*3", "1 + 2 * 3"},
    {"a+1", "A + 1"},
    {"", ""},
    {"x=1.5+.25+3 .5", "X = 1.5 + 0.25 + 3 0.5"},  // a number keeps its fraction
    {"go  to 10:end  if", "Go  to 10 : end  if"},    // two blanks keep the words apart
    {"print \"a  b\";'note", "print \"a  b\" ; 'note"},
    {"sin(x)^2", "sin( X ) ^ 2"},
};

TEST(CodedStrings, DecodeListsTokensOneBlankApart) {
  for (const DecodeCase& c : kDecodeCases) EXPECT_EQ(decoded(encoded(c.text)), c.listing) << c.text;
}

TEST(CodedStrings, DecodeRefusesBytesThatAreNoCode) {
  const std::vector<std::vector<std::uint8_t>> bad = {
      {0, 0xF1, 0, 0},           // a word literal cut short
      {0, 0x83, 9, 'A', 0, 0},   // a name longer than the code
      {0, 0x80},                 // no closing zero bytes
      {0, '"', 'a', 0, 0},       // an open string
      {0, 0xFF, 0, 0},           // no token
  };
  for (const auto& b : bad) {
    std::string text;
    try {
      decodeText(b, text);
      ADD_FAILURE() << "decoded " << hex(b);
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, Msg::SyntaxError) << hex(b);
    }
  }
}

// Seed: KESTRA_CODED_SEED if set, else a fixed one so that a run can be repeated.
std::uint32_t seed() {
  if (const char* s = std::getenv("KESTRA_CODED_SEED")) return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  return 20261213;
}

// Bytes drawn mostly from token starts, so that many strings get past the first token.
std::vector<std::uint8_t> randomBytes(std::mt19937& rng) {
  static constexpr std::uint8_t kLikely[] = {0x80, 0x81, 0x83, 0x84, 0x86, 0xB2, 0xF0, 0xF1, 0xF2, 0xF5, 0xF4,
                                             0xE7, 0xE8, 0xC2, '"', '(', ')', '}', '.', 0x9E, 0xDD, 0x0D, 0, 1, 2};
  std::uniform_int_distribution<int> length(0, 20);
  std::uniform_int_distribution<int> any(0, 255);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLikely) - 1);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length(rng)));
  for (auto& b : bytes) b = (any(rng) & 1) ? kLikely[pick(rng)] : static_cast<std::uint8_t>(any(rng));
  return bytes;
}

// Arbitrary bytes framed as a coded string: decode( lists them or raises "Syntax error".
TEST(CodedStrings, DecodeOfArbitraryBytesListsOrRefuses) {
  std::mt19937 rng(seed());
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::uint8_t> coded{0};
    const std::vector<std::uint8_t> body = randomBytes(rng);
    coded.insert(coded.end(), body.begin(), body.end());
    coded.push_back(0);
    coded.push_back(0);
    std::string text;
    try {
      decodeText(coded, text);
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, Msg::SyntaxError) << "seed " << seed() << ": " << hex(coded);
    }
  }
}

/// The BASIC expression that builds the string of `bytes` with chr(.
std::string stringExpression(const std::vector<std::uint8_t>& bytes) {
  std::string e = "\"\"";
  for (std::uint8_t b : bytes) e += "+chr(" + std::to_string(b) + ")";
  return e;
}

class ValOfBytes : public ::testing::Test {
 protected:
  ValOfBytes() : machine_(std::make_unique<Machine>()), m(*machine_) {
    kestra::testing::setUpMachine(m, kStandard32, kestra::testing::RecordingConsole::View::LineMode);
  }
  std::unique_ptr<Machine> machine_;
  Machine& m;
};

// val( of arbitrary bytes, plain or framed as code, and encode( and decode( of them: every line
// ends in a value or a message (the sanitizer build watches the buffers).
TEST_F(ValOfBytes, GivesAValueOrAMessage) {
  std::mt19937 rng(seed() + 1);
  for (int i = 0; i < 150; ++i) {
    const std::vector<std::uint8_t> body = randomBytes(rng);
    const std::string plain = stringExpression(body);
    std::vector<std::uint8_t> framed{0};
    framed.insert(framed.end(), body.begin(), body.end());
    framed.insert(framed.end(), {0, 0});
    processTypedLine(m, "s$=" + plain + ":print val(s$)");
    processTypedLine(m, "c$=" + stringExpression(framed) + ":print val(c$)");
    processTypedLine(m, "print decode(c$), decode(encode(s$)), val(encode(s$))");
  }
  EXPECT_TRUE(processTypedLine(m, "print val(\"1+1\")"));
}

}  // namespace
}  // namespace kestra::functions
