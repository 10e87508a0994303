// The help key's topic: the word at the cursor as the editor reads it off the screen.
#include <gtest/gtest.h>

#include "help/help_request.h"

namespace kestra::help {
namespace {

struct Case {
  const char* cells;
  std::size_t cursor;
  const char* topic;
};

constexpr Case kCases[] = {
    {"print #1, a", 2, "print#"},          // on the i of print, followed by " #"
    {"a$ = left$(b$, 2)", 7, "left$"},     // the $ ends the word and belongs to it
    {"print fnabc(3)", 9, "fn"},           // any word starting with fn asks for fn
    {"print gcd(4, 6)", 5, "gcd"},         // on the blank: the word to its right
    {"x = #pi * 2", 6, "#pi"},             // the # opens the word
    {"x = #pi * 2", 4, "#pi"},
    {"a = 3 + 4", 6, ""},                  // on a blank before a sign: no word
    {"y = file1(2)", 8, "file1"},          // a digit ends the word
    {"print", 0, "print"},
    {"print", 4, "print"},
    {"PRINT 1", 2, "PRINT"},
    {"9abc", 2, ""},                       // a word cannot start with a digit
    {"_x^2", 1, "_x"},
    {"abcdefghijklmnopqrstu", 20, "fghijklmnopqrstu"},  // at most 16 cells back
    {"print 1", 40, ""},                   // cursor past the cells
};

TEST(TopicAtCursor, ReadsTheWordAsTheEditorDoes) {
  for (const auto& c : kCases) {
    EXPECT_EQ(topicAtCursor(c.cells, c.cursor), c.topic) << c.cells << " at " << c.cursor;
  }
}

}  // namespace
}  // namespace kestra::help
