#include "text/skip_token.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/messages.h"
#include "tests/unit/text/code_bytes.h"

namespace kestra::text {
namespace {

using namespace testing;

struct SkipCase {
  Bytes token;  // one token, followed in the test by a CR
};

// One token of each class, with its whole payload.
const std::vector<SkipCase> kTokens = {
    {code({'('})},
    {code({"\"a:b\""})},
    {code({"\"\""})},
    {code({0x80, 0x82})},
    {code({0x80, 0xE7, W(0x1234)})},
    {code({0x80, 0xE8, W(0)})},
    {code({0xB2, 0xC1})},
    {code({0x81, 3, "Abc"})},
    {code({0x86, 2, 'A', 0})},
    {code({0xF0})},
    {code({0xF1, W(13)})},  // a payload byte may be a CR
    {code({0xF4, W(0x2000)})},
    {code({0xF2, W(2), W(0), W(1)})},
    {code({0xF2, W(0xFC02), W(0), W(1)})},  // only the low ten bits count
    {code({0xF5, 3, "Lab", W(0)})},
    {code({0xF6, 1, 'L', W(0x4321)})},
    {code({0xAF, W(0), 0xB0, W(0)})},
    {code({0xB0, W(0)})},
    {code({0x8D, W(7)})},
    {code({0x8F, W(0)})},
    {code({0x90, W(0)})},
    {code({0x93, W(0)})},
    {code({0xB6, W(0)})},
    {code({0xB8, W(0)})},
    {code({0xB9, W(0)})},
    {code({0x8E})},
    {code({0x99})},
    {code({0xBD})},
    {code({0xEF})},
};

TEST(SkipToken, SkipsEachTokenWithItsPayload) {
  std::vector<std::uint8_t> area(0x10000, 0xEE);
  constexpr std::uint16_t kAt = 0x1000;
  for (const SkipCase& c : kTokens) {
    Bytes line = c.token;
    line.push_back(CR);
    std::copy(line.begin(), line.end(), area.begin() + kAt);
    EXPECT_EQ(skipToken(area.data(), kAt), kAt + c.token.size()) << hexDump(c.token);
    EXPECT_EQ(skipTokenWithin(line, 0), c.token.size()) << hexDump(c.token);
    // Cut short, the bounded skip refuses instead of reading past the end.
    if (c.token.size() > 1) {
      const Bytes cut(c.token.begin(), c.token.end() - 1);
      EXPECT_THROW(skipTokenWithin(cut, 0), BasicError) << hexDump(c.token);
    }
  }
}

TEST(SkipToken, RemarkStopsOnTheCrOrFollowsItsSlot) {
  std::vector<std::uint8_t> area(0x10000, 0);
  const Bytes line = code({0x98, W(0), " a\"b", CR});
  std::copy(line.begin(), line.end(), area.begin() + 0x100);
  EXPECT_EQ(skipToken(area.data(), 0x100), 0x100 + line.size() - 1);
  EXPECT_EQ(skipTokenWithin(line, 0), line.size() - 1);
  // A filled slot holds the CR that ends a run of remark lines; the bounded skip never follows it.
  const Bytes filled = code({0x98, W(0x0300), " x", CR});
  std::copy(filled.begin(), filled.end(), area.begin() + 0x100);
  EXPECT_EQ(skipToken(area.data(), 0x100), 0x0300);
  EXPECT_EQ(skipTokenWithin(filled, 0), filled.size() - 1);
}

TEST(SkipToken, RefusesBytesThatStartNoToken) {
  std::vector<std::uint8_t> area(0x10000, CR);
  for (int b : {0xF3, 0xF7, 0xF8, 0xFA, 0xFC, 0xFF}) {
    area[0x200] = static_cast<std::uint8_t>(b);
    EXPECT_THROW(skipToken(area.data(), 0x200), BasicError) << b;
    const Bytes line = code({b, CR});
    EXPECT_THROW(skipTokenWithin(line, 0), BasicError) << b;
  }
  const Bytes empty;
  EXPECT_THROW(skipTokenWithin(empty, 0), BasicError);
  EXPECT_THROW(skipTokenWithin(code({0x99}), 1), BasicError);
}

}  // namespace
}  // namespace kestra::text
