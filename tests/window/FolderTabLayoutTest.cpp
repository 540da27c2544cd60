#include <gtest/gtest.h>

#include "window/FolderTabLayout.h"

TEST(FolderTabLayout, TabsOverlapByEightPixels) {
    const auto texts = FolderTabLayout::SplitTexts("  List  \n Queue \n Log ");
    ASSERT_EQ(texts, (std::vector<std::string>{"  List  ", " Queue ", " Log "}));
    const FolderTabLayout layout(texts, {30, 40, 20}, 16);
    const auto& tabs = layout.Tabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].left, 0);
    EXPECT_EQ(tabs[0].right, 50);
    EXPECT_EQ(tabs[1].left, 42);
    EXPECT_EQ(tabs[1].right, 102);
    EXPECT_EQ(tabs[2].left, 94);
    EXPECT_EQ(tabs[2].right, 134);
    EXPECT_EQ(layout.DesiredWidth(), 134);
    EXPECT_EQ(tabs[1].bottom, 16);
    EXPECT_EQ(tabs[1].corners[1].x, 50);  // left + 8 at the bottom
    EXPECT_EQ(tabs[1].corners[2].x, 93);  // right - 9 at the bottom
}

TEST(FolderTabLayout, ClicksHitTheFirstTabWhoseShapeHoldsThem) {
    const FolderTabLayout layout({"a", "b", "c"}, {30, 40, 20}, 16);
    struct Case {
        int x, y, tab;
    };
    const Case cases[] = {
        {0, 0, 0},     // top-left corner of the first tab
        {0, 15, -1},   // beside the slanted left edge at the bottom
        {45, 0, 0},    // the overlap at the top belongs to the first tab
        {50, 15, 1},   // at the bottom only the second tab is there
        {60, 8, 1},    {133, 0, -1}, {132, 0, 2}, {10, 16, -1}, {10, -1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(layout.HitTest(c.x, c.y), c.tab) << c.x << "," << c.y;
}

TEST(FolderTabLayout, NextTabWraps) {
    const FolderTabLayout layout({"List", "Queue", "Log"}, {1, 1, 1}, 10);
    EXPECT_EQ(layout.Next(0), 1);
    EXPECT_EQ(layout.Next(2), 0);
    EXPECT_EQ(FolderTabLayout({}, {}, 10).Next(0), -1);
}

TEST(FolderTabLayout, TheSelectedTabIsDrawnLastWithAGapInTheBaseLine) {
    const FolderTabLayout layout({"List", "Queue", "Log"}, {30, 40, 20}, 16);  // 0-50, 42-102, 94-134
    const TabPaint wide = layout.PaintPlan(1, 300);
    EXPECT_EQ(wide.tabs, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(wide.selected, 1);
    EXPECT_EQ(wide.lineLeftEnd, 42);
    EXPECT_EQ(wide.lineRightStart, 102);

    // A strip too narrow for all: drawing stops after the tab that reaches past the edge.
    const TabPaint narrow = layout.PaintPlan(2, 60);
    EXPECT_EQ(narrow.tabs, (std::vector<int>{0, 1}));
    EXPECT_EQ(narrow.selected, -1);  // never reached: the base line runs whole
    EXPECT_EQ(narrow.lineLeftEnd, 60);
    EXPECT_EQ(narrow.lineRightStart, 60);
    const TabPaint first = layout.PaintPlan(0, 45);
    EXPECT_EQ(first.tabs, (std::vector<int>{1, 0}));
    EXPECT_EQ(first.selected, 0);
}
