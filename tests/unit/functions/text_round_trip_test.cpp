// str( and val( undo each other: val(str(x)) = x for integers, rationals and complex values (whose parts are integers),
// drawn at random (seeded) up to hundreds of digits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "shell/command_loop.h"
#include "tests/unit/test_machine.h"

namespace kestra::testing {
namespace {

std::uint32_t seed() {
  if (const char* s = std::getenv("KESTRA_ROUND_TRIP_SEED")) return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  return 1213;
}

class TextRoundTrip : public ::testing::TestWithParam<BuildConfig> {
 protected:
  TextRoundTrip() : machine_(std::make_unique<Machine>()), m(*machine_) {
    console_ = setUpMachine(m, GetParam(), RecordingConsole::View::LineMode);
  }

  /// A signed decimal integer of 1 to `maxDigits` digits.
  std::string integer(int maxDigits) {
    std::uniform_int_distribution<int> length(1, maxDigits);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string s = rng_() & 1 ? "-" : "";
    s += static_cast<char>('1' + digit(rng_) % 9);
    for (int i = length(rng_); i > 1; --i) s += static_cast<char>('0' + digit(rng_));
    return s;
  }
  /// A rational, or an integer when the fraction reduces to one.
  std::string fraction(int maxDigits) { return "(" + integer(maxDigits) + ")//(" + integer(maxDigits) + ")"; }

  /// Checks val(str(x)) = x for x given by `expression`; nothing may be printed.
  void expectRoundTrip(const std::string& expression) {
    console_->out.clear();
    processTypedLine(m, "x=" + expression + ":if val(str(x))<>x then print \"differs: \";str(x)");
    EXPECT_EQ(console_->out, "") << "seed " << seed() << ", x = " << expression;
  }

  std::unique_ptr<Machine> machine_;
  Machine& m;
  RecordingConsole* console_;
  std::mt19937 rng_{seed()};
};

TEST_P(TextRoundTrip, ValOfStrGivesTheValueBack) {
  for (const char* fixed : {"0", "1", "-1", "65535", "-65536", "2^1000", "-1//3", "#i", "-#i", "3-#i", "-2+2#i", "2^300*#i"}) {
    expectRoundTrip(fixed);
  }
  for (int i = 0; i < 40; ++i) {
    expectRoundTrip(integer(300));
    expectRoundTrip(fraction(120));
    expectRoundTrip(integer(60) + "+(" + integer(60) + ")*#i");
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, TextRoundTrip, ::testing::Values(kStandard32, kStandard16, kLarge32));

}  // namespace
}  // namespace kestra::testing
