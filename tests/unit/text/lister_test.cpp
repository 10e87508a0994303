#include "text/lister.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/messages.h"
#include "tests/unit/text/code_bytes.h"
#include "text/skip_token.h"

namespace kestra::text {
namespace {

using namespace testing;

struct ListCase {
  std::string typed;
  std::string listed;
};

// Typed lines and their listing: canonical spellings, spacing rules, blanks that keep tokens apart.
const std::vector<ListCase> kListCases = {
    {"10 print 1", "   10   print 1"},
    {"10 PRINT a$;\"x\"", "   10   print A$;\"x\""},
    {"10 if a=1 then 20 else 30", "   10   if A=1 then 20 else 30"},
    {"10 rem hello", "   10   ' hello"},
    {"10 *loop print 1", "   10   *Loop:print 1"},
    {"10 goto *loop", "   10   goto *Loop"},
    {"10 goto *loop:print", "   10   goto *Loop:print"},
    {"10 x=f(a())", "   10   X=F(A())"},
    {"10 go to 100", "   10   goto 100"},
    {"10 elsif x then 5", "   10   elseif X then 5"},
    {"10 files", "   10   dir"},
    {"10 ?", "   10   print"},
    {"10 ?1,2;3", "   10   print 1,2;3"},
    {"10 x = 0x1F + 0xABC + 0x0 + 0x10000", "   10   X=0x1f+0x0abc+0x0+0x010000"},
    {"10 x=3.05+.5+2.+1.2.3", "   10   X=3.05+0.5+2.+1.2.3"},
    {"10 x=3#i+2.5 #i", "   10   X=3#i+2.5#i"},
    {"10 print 65536,123456789012345678901234567890",
     "   10   print 65536,123456789012345678901234567890"},
    {"10 for i=1 to 10 step 2:next", "   10   for I=1 to 10 step 2:next"},
    {"1 return", "    1   return"},
    {"65535 end", "65535   end"},
    {"10      print", "   10      print"},
    {"10 :print", "   10   :print"},
    {"10\t\t:print", "   10      :print"},
    {"10 locate ,1:locate 1,2", "   10   locate ,1:locate 1,2"},
    {"10 console ,,1:console 1", "   10   console ,,1:console 1"},
    {"10 glocate ,1:gcolor ,2", "   10   glocate ,1:gcolor ,2"},
    {"10 print +\"a\";:lprint+\"b\"", "   10   print+\"a\";:lprint+\"b\""},
    {"10 list 100:run", "   10   list 100:run"},
    {"10 a=date$:date$=\"x\"", "   10   A=date:date=\"x\""},
    {"10 defseg=100:poke 1,2", "   10   defseg=100:poke 1,2"},
    {"10 fnsq(x)=x*x", "   10   fnSq(X)=X*X"},
    {"10 a=fn sq(2)+.f(1)", "   10   A=fn_:Sq(2)+fnF(1)"},
    {"10 &*lab", "   10   &*Lab"},
    {"10 gosub *a,*b", "   10   gosub *A,*B"},
    {"10 x=and{a,b}", "   10   X=and{A,B}"},
    {"10 if a and b or not c then *x", "   10   if A and B or not C then *X"},
    {"10 x=res:y=eval(\"1\")", "   10   X=res:Y=eval(\"1\")"},
    {"10 a%(1)=b#(2)+c%+d#+e(f())", "   10   A%(1)=B#(2)+C%+D#+E(F())"},
    {"10 dim a(10),b%(),c#()", "   10   dim A(10),B%(),C#()"},
    {"10 x=sin(1)*#pi+pai+irnd", "   10   X=sin(1)*#pi+#pi+irnd"},
    {"10 x=_x^2+_", "   10   X=_X^2+_X"},
    {"10 jump:**:endif:end if", "   10   jump:**:endif:endif"},
    {"10 while x<>1:wend", "   10   while X<>1:wend"},
    {"10 x = a >= b", "   10   X=A>=B"},
    {"10 ' a remark ", "   10   ' a remark "},
    {"10 print \"a  b\" ", "   10   print \"a  b\""},
    {"10 print \"open", "   10   print \"open\""},
    {"10 strinput a$:input b", "   10   strinput A$:input B"},
    // Where the rules alone would glue two tokens into something else, a blank keeps them apart.
    {"10 go  to", "   10   Go  to"},
    {"10 end  if", "   10   end  if"},
    {"10 a #i", "   10   A #i"},
    {"10 a %", "   10   A %"},
    {"10 a 1", "   10   A 1"},
    {"10 3 .5", "   10   3 0.5"},
    {"10 0 x", "   10   0 X"},
    {"10 x=0x1 a", "   10   X=0x01 A"},
    {"10 x=rnd a", "   10   X=rnd A"},
    {"10 return a", "   10   return A"},
    {"10 x=file1 (1)", "   10   X=file1 (1)"},
    {"10 x=file1(1)", "   10   X=file1(1)"},
    {"10 # i", "   10   # I"},
    {"10 ! (", "   10   ! ("},
    {"10 a> =b", "   10   A> =B"},
    {"10 a= <b", "   10   A= <B"},
    {"10 a/ /b", "   10   A/ /B"},
    {"10 a* *b", "   10   A* *B"},
    {"10 **a", "   10   **A"},
    {"10 then .5", "   10   then .5"},
    {"10 2. .5", "   10   2. .5"},
    {"10 2. ..", "   10   2. .."},
    {"10 , x", "   10   ,X"},
    {"10 x (1)", "   10   X (1)"},
};

TEST(Lister, ListsLinesByTheSpacingRules) {
  for (const ListCase& c : kListCases) {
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
  EXPECT_EQ(listed.size(), 8u + 1082u * 9u - 1u);
  EXPECT_EQ(hexDump(codeText(listed).bytes), hexDump(coded.bytes));
}

TEST(Lister, ListsBareCodeWithoutLineNumber) {
  const Coded coded = codeText("print 1:goto 10", true);
  std::string out = "x";
  listCode(coded.bytes, out);
  EXPECT_EQ(out, "xprint 1:goto 10");
}

TEST(Lister, ListsSingleTokensWithoutSpacing) {
  const Coded coded = codeText("print \"a\" 12.5 A#(", true);
  std::vector<std::string> tokens;
  for (std::size_t pos = 0; coded.bytes[pos] != kCR;) {
    std::string t;
    pos = listToken(coded.bytes, pos, t);
    tokens.push_back(t);
  }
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
