/*
 * Checks the slot row labels: every row starts as "Ready...", Change returns true only when a
 * row's text really differs and refuses rows outside 0 to kRows - 1, and VisibleRows clamps the
 * thread count into 0 to 20.
 */
#include <gtest/gtest.h>

#include "app/SlotRowLabels.h"

TEST(SlotRowLabels, LabelChangesOnlyWhenItsTextDoes) {
    SlotRowLabels labels;
    EXPECT_EQ(labels.Shown(19), "Ready...");
    EXPECT_FALSE(labels.Change(0, "Ready..."));
    EXPECT_TRUE(labels.Change(0, "news.example:Connecting..."));
    EXPECT_FALSE(labels.Change(0, "news.example:Connecting..."));
    EXPECT_EQ(labels.Shown(0), "news.example:Connecting...");
    EXPECT_EQ(labels.Shown(1), "Ready...");
    EXPECT_TRUE(labels.Change(0, "Ready..."));
    // A negative row and the first row past the end are both refused, so nothing is stored for
    // them.
    EXPECT_FALSE(labels.Change(-1, "x"));
    EXPECT_FALSE(labels.Change(SlotRowLabels::kRows, "x"));
}

TEST(SlotRowLabels, VisibleRowsFollowUseThreads) {
    const std::pair<int, int> cases[] = {{1, 1}, {8, 8}, {20, 20}, {0, 0}, {-3, 0}, {25, 20}};
    for (const auto& [useThreads, rows] : cases) EXPECT_EQ(SlotRowLabels::VisibleRows(useThreads), rows) << useThreads;
}
