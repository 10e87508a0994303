// A program saved in the coded and in the text form loads back to the same listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/program_image.h"
#include "files/program_loader.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "unit/text/store_fixture.h"

namespace kestra::files {
namespace {

class ProgramRoundTrip : public testing::StoreFixture {
 protected:
  std::string listing() {
    std::string all;
    text::forEachLine(m, [&](const text::StoredLine& line) { all += text::listedText(m, line.pos) + "\n"; });
    return all;
  }
};

TEST_F(ProgramRoundTrip, CodedAndTextFormsLoadBackToTheSameListing) {
  type({"10 *top: print \"text with : and ' inside\"; 12345678901234567890123; -7",
        "20 for i=1 to 10 step 2: if i=3 then 40 else 50",
        "30 while a<3: a=a+1: wend: repeat: b=b+1: until b>2",
        "40 gosub *top: on error goto 60",
        "50 a$=\"x\"+chr$(65): c=1//3+0.5: d=#pi",
        "60 rem a remark: with a colon",
        "65000 end"});
  const std::string expected = listing();
  text::undoAllCaches(m);
  std::vector<std::uint8_t> coded = codedImage(m);
  const std::string text = textImage(m);
  std::vector<std::uint8_t> textBytes(text.begin(), text.end());

  for (std::vector<std::uint8_t>* file : {&coded, &textBytes}) {
    // Each load gets its own copy of the file, so the original coded bytes stay intact for the
    // comparison at the end of the loop, whatever placeProgramFile does to its argument.
    std::vector<std::uint8_t> bytes = *file;
    // Loading at the start of the text area replaces whatever program the previous pass left
    // there, so each pass starts from the same place.
    ASSERT_EQ(placeProgramFile(m, bytes, m.layout.textStart), LoadOutcome::Success);
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(codedImage(m), coded);  // the same bytes, whichever form it came from
  }
}

}  // namespace
}  // namespace kestra::files
