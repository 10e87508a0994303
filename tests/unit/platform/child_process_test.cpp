// Starting another program: each argument arrives whole, whatever it holds, and a program that
// cannot start is told apart from one that fails.
#include "platform/child_process.h"

#include <gtest/gtest.h>

namespace kestra::platform {
namespace {

TEST(ChildProcess, ArgumentsArriveWholeWithoutAShell) {
  const std::string kArguments[] = {
      "gcd(",
      "two words",
      "quote \" and ' apostrophe",
      "; echo injected $(true) `true` | cat > x &",
      "tab\tescape\x1b[2J bell\a",
      std::string(1000, 'k'),
      "",
  };
  for (const auto& arg : kArguments) {
    // `test A = A` exits 0 only when it received exactly three arguments and the two are equal.
    EXPECT_EQ(runProgram("test", {arg, "=", arg}, true), 0) << arg;
  }
}

TEST(ChildProcess, ReportsStatusAndFailureToStart) {
  EXPECT_EQ(runProgram("true", {}, true), 0);
  EXPECT_EQ(runProgram("false", {}, true), 1);
  EXPECT_EQ(runProgram("/nonexistent/kestra-help", {"--", "gcd("}, true), std::nullopt);
  EXPECT_EQ(runProgram("", {}, true), std::nullopt);
}

TEST(ChildProcess, NullInputReadsNothing) {
  // `read` fails at once on the null device; it would wait on a terminal.
  EXPECT_EQ(runProgram("sh", {"-c", "read line; test $? -ne 0"}, true), 0);
}

}  // namespace
}  // namespace kestra::platform
