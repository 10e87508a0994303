/*
 * Checks that takeDosName turns a given name into its kept text and two flags, that over-long
 * names raise TooLongFileName, and that makeProgramName applies the program extension. Each table
 * row is taken on its own. The extension test passes the DosName from takeDosName to
 * makeProgramName, so a name is always taken before it is made a program name.
 */
#include "files/dos_name.h"

#include <gtest/gtest.h>

#include "machine/messages.h"

namespace kestra::files {
namespace {

// One row: the name as given, the text takeDosName must keep, and whether the result names only a
// path or carries an extension.
struct NameCase {
  const char* given;
  const char* text;
  bool pathOnly;
  bool hasExtension;
};

constexpr NameCase kNames[] = {
    {"prog", "prog", false, false},
    {"  prog.zq", "prog.zq", false, true},
    {"prog.", "prog", false, false},
    {"prog x.zq", "prog", false, false},  // a blank ends the name
    {"pro\"g", "pro", false, false},      // so does a double quote
    {".zq", "*.zq", false, true},
    {"", "", true, false},
    {"a:", "a:", true, false},
    {"a:\\tmp\\", "a:\\tmp\\", true, false},
    {"sub/", "sub/", true, false},
    {"..", "..", true, false},
    {"..\\prog", "..\\prog", false, false},
    {"dir.d/prog", "dir.d/prog", false, false},  // full stops of directories are no extension
    {"a:x.txt", "a:x.txt", false, true},
    {"1234567890123456789012345678901", "1234567890123456789012345678901", false, false},
};

TEST(DosName, RulesTable) {
  for (const NameCase& c : kNames) {
    const DosName n = takeDosName(c.given);
    EXPECT_EQ(n.text, c.text) << c.given;
    EXPECT_EQ(n.pathOnly, c.pathOnly) << c.given;
    EXPECT_EQ(n.hasExtension, c.hasExtension) << c.given;
  }
}

TEST(DosName, TooLong) {
  // Each name must throw TooLongFileName; reaching ADD_FAILURE means takeDosName returned instead.
  for (const char* given : {"12345678901234567890123456789012", "a:\\12345678901234\\", "aaaaaaaaa\\bbbbbbb\\"}) {
    try {
      takeDosName(given);
      ADD_FAILURE() << given;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.msg, Msg::TooLongFileName) << given;
    }
  }
  EXPECT_NO_THROW(takeDosName("a:\\123456789012\\"));  // 17 characters
}

TEST(DosName, ProgramExtension) {
  struct Case {
    const char* given;
    const char* text;  // nullptr: "Syntax error"
  };
  constexpr Case kCases[] = {
      {"prog", "prog.ZQ"}, {"prog.zq", "prog.zq"}, {"PROG.ZQ", "PROG.ZQ"},
      {"prog.txt", nullptr}, {"prog.zqd", nullptr}, {"x.y/prog", "x.y/prog.ZQ"},
  };
  for (const Case& c : kCases) {
    DosName n = takeDosName(c.given);
    // A null text expects makeProgramName to throw; otherwise it rewrites n.text in place, adding
    // ".ZQ" when no extension was given and keeping ".zq" in either case.
    if (c.text == nullptr) {
      EXPECT_THROW(makeProgramName(n), BasicError) << c.given;
    } else {
      makeProgramName(n);
      EXPECT_EQ(n.text, c.text);
    }
  }
}

}  // namespace
}  // namespace kestra::files
