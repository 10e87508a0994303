/*
 * Exercises `PageStore` built with a page limit: with 0 it reports no driver and never gives out a
 * handle; with 8 it allows one handle at a time, grows it up to the limit while keeping earlier
 * bytes, zeroes the new pages, refuses to go past the limit, keeps the handle on `reallocate(0)`,
 * and refuses to reallocate once the handle is released.
 */
#include "platform/page_store.h"

#include <gtest/gtest.h>

namespace kestra::platform {
namespace {

TEST(PageStore, NoDriverRefusesTheHandle) {
  PageStore store(0);
  EXPECT_FALSE(store.installed());
  EXPECT_FALSE(store.allocate(1));
  EXPECT_FALSE(store.holdsHandle());
}

TEST(PageStore, PagesGrowWithinTheLimitAndKeepTheirContents) {
  PageStore store(8);
  ASSERT_TRUE(store.allocate(1));
  EXPECT_FALSE(store.allocate(1));  // one handle at a time
  *store.at(100) = 42;
  ASSERT_TRUE(store.reallocate(8));
  EXPECT_EQ(*store.at(100), 42);
  // A byte in the last of the eight pages reads 0 after growing.
  EXPECT_EQ(*store.at(7 * kEmsPageBytes + 5), 0);
  EXPECT_FALSE(store.reallocate(9));
  EXPECT_EQ(store.pages(), 8u);
  ASSERT_TRUE(store.reallocate(0));
  EXPECT_TRUE(store.holdsHandle());
  store.release();
  EXPECT_FALSE(store.holdsHandle());
  EXPECT_FALSE(store.reallocate(1));
}

}  // namespace
}  // namespace kestra::platform
