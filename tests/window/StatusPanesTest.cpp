#include <gtest/gtest.h>

#include <numeric>

#include "window/StatusPanes.h"

TEST(StatusPanes, SevenPanesWithTheirFirstTexts) {
    std::vector<std::string> texts;
    for (const auto& pane : StatusPanes()) texts.push_back(pane.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"", " Filter:", "Ready...", " ", " ", " ", " "}));
}

TEST(StatusPanes, WideBarKeepsThePaneWidths) {
    const auto widths = StatusPaneWidths(2000, 140);
    EXPECT_EQ(widths, (std::vector<int>{140, 200, 2000 - 140 - 1180, 200, 200, 180, 400}));
}

TEST(StatusPanes, NarrowBarShrinksThePanesRightOfTheMessage) {
    for (int bar : {1300, 1000, 800}) {
        const auto widths = StatusPaneWidths(bar, 140);
        EXPECT_EQ(widths[0], 140);
        EXPECT_EQ(widths[kFilterPane], 200);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), bar) << bar;
        EXPECT_GE(widths[kMessagePane], kMinMessageWidth) << bar;
        EXPECT_LT(widths[kTasksPane], 400) << bar;
        EXPECT_NEAR(widths[kTasksPane], 2 * widths[kSpeedPane], 1) << bar;  // in proportion
    }
}

TEST(StatusPanes, BarNarrowerThanTheTabsLeavesNoNegativeWidth) {
    const auto widths = StatusPaneWidths(100, 140);
    for (int width : widths) EXPECT_GE(width, 0);
    EXPECT_EQ(widths[kMessagePane], 0);
}
