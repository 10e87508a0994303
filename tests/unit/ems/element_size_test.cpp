/*
 * Checks elementSizeFor: up to 511 words the size is the smallest power of two holding the words
 * plus one more word (100 words need 202 bytes, giving 256); 512, 542 and 846 words all give 1024.
 */
#include <gtest/gtest.h>

#include "ems/expanded_memory.h"

namespace kestra::ems {
namespace {

struct SizeCase {
  std::uint16_t words;
  std::uint16_t bytes;
};
constexpr SizeCase kSizeCases[] = {
    {0, 2},      {1, 4},       {3, 8},       {7, 16},      {15, 32},  {100, 256},
    {127, 256},  {128, 512},   {511, 1024},  {512, 1024},  {542, 1024},  // past 1088 bytes: halved
    {846, 1024},
};

TEST(ElementSize, SmallestPowerOfTwoHalvedPastTheLimit) {
  for (const auto& c : kSizeCases) EXPECT_EQ(elementSizeFor(c.words), c.bytes) << "words " << c.words;
}

}  // namespace
}  // namespace kestra::ems
