#include <gtest/gtest.h>

#include "files/freeze_melt.h"

namespace kestra::files {
namespace {

struct TimeCase {
  FreezeMoment reference, frozen, now, expected;
};
constexpr TimeCase kTimeCases[] = {
    {{0, 0, 0, 0}, {2, 10, 0, 0}, {2, 11, 0, 5}, {0, 1, 0, 5}},        // an hour and five seconds away
    {{1, 23, 59, 50}, {3, 8, 0, 0}, {3, 8, 0, 15}, {2, 0, 0, 5}},      // carries into the next day
    {{6, 23, 59, 59}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}},       // and past the end of the week
    {{2, 5, 6, 7}, {6, 23, 0, 0}, {0, 1, 0, 0}, {2, 7, 6, 7}},         // melted in the next week
    {{4, 4, 4, 4}, {5, 5, 5, 5}, {5, 5, 5, 5}, {4, 4, 4, 4}},          // melted at once
};

TEST(FreezeTime, ReferenceSkipsTheTimeSpentFrozen) {
  for (const TimeCase& c : kTimeCases) EXPECT_EQ(referenceAfterMelt(c.reference, c.frozen, c.now), c.expected);
}

}  // namespace
}  // namespace kestra::files
