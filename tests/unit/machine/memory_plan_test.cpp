/*
 * Checks the memory planner for several build configs: which work-space sizes start up and what
 * word bound each gives, where the heap segment lies relative to the data segment, and how many
 * calculation slots an empty program leaves below the result slot.
 */
#include "machine/memory_plan.h"

#include <gtest/gtest.h>

namespace kestra {
namespace {

struct SizingCase {
  BuildConfig config;
  std::uint32_t extraParagraphs;  // P, above the fixed regions and the reserve
  int bound;                      // -1: start-up fails
};

// Each P counts paragraphs above the fixed regions and the reserve. 415 and 0 fail, while 416 and
// 447 both give 103, so the bound moves in steps: here 8 words for the 32 paragraphs from 416 to
// 448.
constexpr SizingCase kSizingCases[] = {
    {kStandard32, 416, 103}, {kStandard32, 415, -1}, {kStandard32, 0, -1},
    {kStandard32, 447, 103}, {kStandard32, 448, 111}, {kStandard32, 2176, 542},
    {kStandard32, 2175, 535}, {kLarge32, 416, 103},   {kLarge32, 3424, 846},
    {kLarge16, 3360, 839},
};

TEST(MemoryPlan, WordBoundFollowsTheSizingFormula) {
  for (const auto& c : kSizingCases) {
    const std::uint32_t w = fixedParagraphs(c.config) + reserveParagraphs(c.config) + c.extraParagraphs;
    const auto bound = wordBoundFor(c.config, w);
    if (c.bound < 0) {
      EXPECT_FALSE(bound.has_value()) << "P=" << c.extraParagraphs;
    } else {
      ASSERT_TRUE(bound.has_value()) << "P=" << c.extraParagraphs;
      EXPECT_EQ(*bound, c.bound) << "P=" << c.extraParagraphs;
    }
  }
}

TEST(MemoryPlan, WorkSpaceBelowTheFixedRegionsFails) {
  EXPECT_FALSE(wordBoundFor(kStandard32, 100).has_value());
  // 143360 bytes is the smallest work space kStandard32 accepts; one byte less fails.
  EXPECT_FALSE(planMemory(kStandard32, 143359).has_value());
  EXPECT_TRUE(planMemory(kStandard32, 143360).has_value());
}

TEST(MemoryPlan, RegionsFollowEachOtherOnParagraphs) {
  for (const auto& config : {kStandard32, kLarge32}) {
    const auto plan = planMemory(config, kDefaultWorkSpaceBytes);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->heapSeg - plan->dataSeg, static_cast<int>(fixedParagraphs(config)));
    EXPECT_EQ(plan->wordBound, config.wordLimit);
  }
}

TEST(MemoryPlan, EmptyProgramLeavesFiftyOrThirtyCalculationSlots) {
  for (const auto& [config, slots] : {std::pair{kStandard32, 50}, std::pair{kLarge32, 30}}) {
    const DataLayout d = dataLayout(config);
    const int textEnd = d.textStart + 2;
    // An empty program ends two bytes after textStart. The depth counts the whole slots between
    // that end and the result slot, less one slot.
    const int depth = (d.resSlot - textEnd - config.slotBytes()) / config.slotBytes();
    EXPECT_EQ(depth, slots);
    EXPECT_LT(d.textStart + d.textCapacity, d.resSlot);
  }
}

}  // namespace
}  // namespace kestra
