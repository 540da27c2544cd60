/*
 * Tests FreeSpaceFor, which gives a path's free bytes from its nearest existing folder (nothing
 * for an empty path), and DiskAlmostFull, which flags a size when free space is under five times
 * it.
 */
#include "slots/FreeSpace.h"

#include <gtest/gtest.h>

#include "support/TempDataDir.h"

namespace {
TEST(FreeSpace, ReadFromTheNearestExistingFolder) {
    TempDataDir temp;
    const auto here = FreeSpaceFor(temp.root());
    ASSERT_TRUE(here);
    EXPECT_GT(*here, 0u);
    // A download folder that is made only when the download starts.
    EXPECT_TRUE(FreeSpaceFor(temp.root() + "/not/made/yet/"));
    EXPECT_FALSE(FreeSpaceFor(""));
}

TEST(FreeSpace, AlmostFullBelowFiveTimesTheSize) {
    TempDataDir temp;
    const int64_t available = static_cast<int64_t>(*FreeSpaceFor(temp.root()));
    EXPECT_FALSE(DiskAlmostFull(temp.root(), 1000));
    EXPECT_FALSE(DiskAlmostFull(temp.root(), 0));
    // Five times a quarter of what is free exceeds it, so this counts as almost full.
    EXPECT_TRUE(DiskAlmostFull(temp.root(), available / 4));
    EXPECT_TRUE(DiskAlmostFull(temp.root() + "/new/folder", available));
    // A path without a free-space figure is never reported full.
    EXPECT_FALSE(DiskAlmostFull("", available));
}
}  // namespace
