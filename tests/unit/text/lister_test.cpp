/*
 * Checks that the lister turns coded bytes back into text: whole numbered lines by the spacing
 * rules in the shared cases, bare code appended to a string, and single tokens one at a time. Each
 * listed line must code back to the bytes it came from, even at the full line length, and
 * malformed code must raise BasicError instead of listing.
 */
#include "text/lister.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/messages.h"
#include "tests/unit/text/code_bytes.h"
#include "tests/unit/text/list_cases.h"
#include "text/skip_token.h"

namespace kestra::text {
namespace {

using namespace testing;
using kestra::testing::kListCases;
using kestra::testing::ListCase;

TEST(Lister, ListsLinesByTheSpacingRules) {
  for (const ListCase& c : kListCases) {
    // Cases without an expected listing are still used by the round trip below.
    if (c.listed == nullptr) continue;
    const Coded coded = codeText(c.typed);
    ASSERT_FALSE(coded.raised) << c.typed;
    ASSERT_TRUE(coded.line.numbered) << c.typed;
    EXPECT_EQ(listCoded(coded), c.listed) << c.typed;
  }
}

// Listing then entering the text again stores the same bytes.
TEST(Lister, ListedLinesCodeBackToTheSameBytes) {
  for (const ListCase& c : kListCases) {
    const Coded coded = codeText(c.typed);
    const std::string listed = listCoded(coded);
    const Coded again = codeText(listed);
    ASSERT_FALSE(again.raised) << listed;
    EXPECT_EQ(hexDump(again.bytes), hexDump(coded.bytes)) << c.typed << " -> " << listed;
  }
}

// One code byte can list as nine characters: a full line lists far beyond any fixed buffer.
TEST(Lister, ListsTheLongestLinesInFull) {
  std::string typed = "10 ";
  for (int i = 0; i < 1082; ++i) typed += "strinput ";
  const Coded coded = codeText(typed);
  ASSERT_FALSE(coded.raised);
  ASSERT_EQ(coded.bytes.size(), std::size_t{kCodedLineBytes});
  const std::string listed = listCoded(coded);
  // The line number prefix takes 8 characters, as in "   10   "; 1082 words of 8 characters with
  // 1081 blanks between them add 1082 * 9 - 1.
  EXPECT_EQ(listed.size(), 8u + 1082u * 9u - 1u);
  EXPECT_EQ(hexDump(codeText(listed).bytes), hexDump(coded.bytes));
}

TEST(Lister, ListsBareCodeWithoutLineNumber) {
  const Coded coded = codeText("print 1:goto 10", true);
  // The leading x shows that listCode appends to the string instead of replacing it.
  std::string out = "x";
  listCode(coded.bytes, out);
  EXPECT_EQ(out, "xprint 1:goto 10");
}

TEST(Lister, ListsSingleTokensWithoutSpacing) {
  const Coded coded = codeText("print \"a\" 12.5 A#(", true);
  std::vector<std::string> tokens;
  for (std::size_t pos = 0; coded.bytes[pos] != kCR;) {
    std::string t;
    // listToken returns the position just after the token it listed, so the loop walks the code up
    // to the CR.
    pos = listToken(coded.bytes, pos, t);
    tokens.push_back(t);
  }
  // 12.5 codes as a whole number, a dot and a fraction literal, so it lists as two tokens, the
  // second with its dot.
  EXPECT_EQ(tokens, (std::vector<std::string>{"print", "\"a\"", "12", ".5", "A#()"}));
}

TEST(Lister, RejectsMalformedCode) {
  const Bytes bad[] = {
      code({0xF3, CR}),
      code({0xF1, 1}),                 // payload past the end
      code({0x83, 5, 'A', CR}),        // name past the end
      code({'"', 'a', 'b'}),           // open string
      code({0xF2, W(3), W(1), CR}),    // count past the end
      code({0x98, W(0), 'a', 'b'}),    // remark without CR
  };
  for (const Bytes& b : bad) {
    std::string out;
    EXPECT_THROW(listCode(b, out), BasicError) << hexDump(b);
  }
  std::string out;
  EXPECT_THROW(listStoredLine(code({W(0), W(10), 3, 0x99}), out), BasicError);  // no CR
}

}  // namespace
}  // namespace kestra::text
