/*
 * Checks that TabTopRows keeps one top row per tab, returns it clamped to the current row count (0
 * for a tab never left or not known), and gives the row range that puts the saved row at the top
 * of a page.
 */
#include <gtest/gtest.h>

#include "window/TabTopRows.h"

TEST(TabTopRows, EachTabComesBackAtTheRowItWasLeftAt) {
    TabTopRows rows;
    EXPECT_EQ(rows.TopRow(0, 100), 0);  // never left: the first row
    rows.Remember(0, 40);
    rows.Remember(1, 7);
    EXPECT_EQ(rows.TopRow(0, 100), 40);
    EXPECT_EQ(rows.TopRow(1, 100), 7);
    EXPECT_EQ(rows.TopRow(2, 100), 0);
    rows.Remember(0, 3);
    EXPECT_EQ(rows.TopRow(0, 100), 3);
}

TEST(TabTopRows, ASavedRowPastTheListIsClamped) {
    TabTopRows rows;
    rows.Remember(1, 500);
    EXPECT_EQ(rows.TopRow(1, 20), 19);  // rows went since
    EXPECT_EQ(rows.TopRow(1, 0), 0);
    EXPECT_EQ(rows.TopRow(5, 20), 0);   // no such tab
    rows.Remember(7, 3);                // ignored
}

TEST(TabTopRows, TheSavedRowEndsAtTheTopOfThePage) {
    TabTopRows rows;
    rows.Remember(2, 30);
    // With 25 rows per page, row 30 plus 24 gives 54; with only 40 rows the last row, 39, is used
    // instead.
    EXPECT_EQ(rows.RowsToMakeVisible(2, 100, 25), std::make_pair(int64_t{54}, int64_t{30}));
    EXPECT_EQ(rows.RowsToMakeVisible(2, 40, 25), std::make_pair(int64_t{39}, int64_t{30}));  // near the end
    EXPECT_EQ(rows.RowsToMakeVisible(0, 0, 25), std::make_pair(int64_t{0}, int64_t{0}));
}
