/*
 * Tests two start-up rules: how the command-line arguments become the first line the shell runs,
 * and which byte images constantsImageValid accepts.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

namespace kestra {
namespace {

struct TailCase {
  std::vector<std::string_view> args;
  const char* line;
};

// A first argument whose extension is zq, in either case, turns the line into run" followed by the
// arguments joined by blanks. Otherwise the arguments follow one blank, and no arguments give an
// empty line.
TEST(ProgramStartLine, ZqTailsAreRunAndOthersRunAsTyped) {
  const TailCase cases[] = {
      {{}, ""},
      {{"test.zq"}, "run\" test.zq"},
      {{"PROG.ZQ"}, "run\" PROG.ZQ"},
      {{"a.txt"}, " a.txt"},
      {{"..\\b.zq"}, " ..\\b.zq"},           // the first full stop is followed by another
      {{"\"x.zq"}, " \"x.zq"},               // a double quote before the full stop
      {{"print", "1"}, " print 1"},
      {{"dir/p.zq", "x"}, "run\" dir/p.zq x"},
      {{"a.z"}, " a.z"},                     // the extension is cut short
  };
  for (const auto& c : cases) EXPECT_EQ(programStartLine(c.args), c.line);
}

std::vector<unsigned char> constantsImage(std::size_t size) {
  std::vector<unsigned char> image(size, 0xFF);
  // 0x7DDE is 32222, so shorter images get no markers. The accept and reject cases at 32222 and
  // 32221 use this.
  if (size >= 0x7DDE) {
    image[0x5140] = image[0x5141] = 0;
    image[0x7DDC] = image[0x7DDD] = 0;
    image[0x1E24] = 2;
    image[0x1E25] = 0;
  }
  return image;
}

TEST(ConstantsImage, AcceptedOnlyWhenLongEnoughAndMarked) {
  EXPECT_TRUE(constantsImageValid(constantsImage(32256)));
  EXPECT_TRUE(constantsImageValid(constantsImage(32222)));
  EXPECT_FALSE(constantsImageValid(constantsImage(32221)));
  EXPECT_FALSE(constantsImageValid(constantsImage(0)));
  // Each marker spoiled alone must be enough to refuse the image.
  for (std::size_t spoiled : {0x5140u, 0x7DDCu, 0x1E24u}) {
    auto image = constantsImage(32256);
    image[spoiled] = 7;
    EXPECT_FALSE(constantsImageValid(image)) << std::hex << spoiled;
  }
}

}  // namespace
}  // namespace kestra
