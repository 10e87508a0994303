#include "exec/using_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra::exec {
namespace {

struct UsingCase {
  const char* text;  // sign position, then the digits
  std::uint16_t width;
  std::uint16_t fraction;
  const char* expected;
};

constexpr std::uint16_t kOut = kUsingOmitted;

constexpr UsingCase kUsingCases[] = {
    {" 3.14159", 4, 2, "   3.14"},
    {"-9.996", 4, 2, " -10.00"},     // the carry moves the sign into the padding
    {" 9.996", 2, 2, " ?.--"},       // the carry grows the text past the width
    {" 2.7", 5, kOut, "    2"},      // no fraction digits: cut, not rounded
    {" 5", 3, 2, "  5.00"},
    {" 123", 2, 0, " ?"},
    {"-123", 3, 3, "-?-.---"},
    {" 0.95", kOut, 1, " 1.0"},      // no width: the text grows in front
    {"-0.95", kOut, 1, "-1.0"},
    {" 0.949", 3, 1, "  0.9"},
    {" 99.5", 4, 0, "  99"},
    {" 99.96", 3, 1, " ?-.-"},
    {" 99.96", 4, 1, " 100.0"},      // the carry reaches a padding blank
    {" 1.25", 2, 1, " 1.3"},         // half up
    {" 1.2", kOut, 3, " 1.200"},
};

TEST(UsingFormat, RewritesTheNumberText) {
  for (const UsingCase& c : kUsingCases) {
    const std::string text = c.text;
    const std::string expected = c.expected;
    std::vector<char> out(usingResultBytes(text.size()));
    const std::size_t n = applyUsing(text, c.width, c.fraction, out);
    EXPECT_EQ(std::string(out.data(), n), expected) << "text '" << text << "' using(" << c.width << "," << c.fraction << ")";
  }
}

TEST(UsingFormat, NulSignKeepsItsPlace) {
  const std::string text("\0" "9.5", 4);
  std::vector<char> out(usingResultBytes(text.size()));
  EXPECT_EQ(std::string(out.data(), applyUsing(text, 3, 0, out)), std::string(" \0" "9", 3));
  EXPECT_EQ(std::string(out.data(), applyUsing(text, 4, 0 + 0, out)), std::string("  \0" "9", 4));
  EXPECT_EQ(std::string(out.data(), applyUsing(text, kOut, 0, out)), std::string("\0" "9", 2));
}

TEST(UsingFormat, WidestFormatStaysInItsBuffer) {
  const std::string text = " " + std::string(2600, '9') + "." + std::string(40, '9');
  std::vector<char> out(usingResultBytes(text.size()));
  const std::size_t n = applyUsing(text, kOut, kMaxUsingDigits, out);
  EXPECT_EQ(n, 1 + 2600 + 1 + kMaxUsingDigits);
  const std::size_t wide = applyUsing(" 9.99", 2700, 20, out);
  EXPECT_EQ(wide, 2700u + 1 + 20);
}

}  // namespace
}  // namespace kestra::exec
