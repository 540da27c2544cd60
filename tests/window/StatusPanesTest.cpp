/*
 * Checks the status bar's seven panes and how StatusPaneWidths splits a bar width among them. The
 * first pane takes the given tab width and the filter pane keeps 200. On a wide bar the other
 * panes keep fixed widths and the message pane takes what is left. On narrower bars the panes
 * right of the message shrink in proportion, first down to their readable widths, then the message
 * pane goes down to zero.
 */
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
    // The fixed panes besides the first add up to 200+200+200+180+400 = 1180, so at 2000 the
    // message pane gets 2000-140-1180 = 480.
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

// The figures stay readable: the panes give way down to what their texts need, then the message
// pane gives way, and only then do the panes go below readable.
TEST(StatusPanes, ShrinkingPanesKeepTheirReadableWidthBeforeTheMessagePaneGoes) {
    std::vector<int> readable(StatusPanes().size(), 0);
    readable[kSelectionPane] = 60;
    readable[kSpeedPane] = 120;
    readable[kTotalPane] = 90;
    readable[kTasksPane] = 250;
    // Only the first pane and the filter pane are left out of the shrinking.
    const int fixed = 140 + 200;
    const int readableSum = 60 + 120 + 90 + 250;

    auto widths = StatusPaneWidths(fixed + readableSum + kMinMessageWidth, 140, readable);
    EXPECT_EQ(widths[kTasksPane], 250);
    EXPECT_EQ(widths[kSpeedPane], 120);
    EXPECT_EQ(widths[kMessagePane], kMinMessageWidth);

    widths = StatusPaneWidths(fixed + readableSum + 100, 140, readable);
    EXPECT_EQ(widths[kTasksPane], 250);
    EXPECT_EQ(widths[kMessagePane], 100);

    // At 100 short of the readable sum the message pane is already at 0, so the readable panes
    // give up the remaining 100 between them.
    widths = StatusPaneWidths(fixed + readableSum - 100, 140, readable);
    EXPECT_EQ(widths[kMessagePane], 0);
    EXPECT_LT(widths[kTasksPane], 250);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), fixed + readableSum - 100);
}

TEST(StatusPanes, BarNarrowerThanTheTabsLeavesNoNegativeWidth) {
    // The bar is narrower than the 140 tab width alone.
    const auto widths = StatusPaneWidths(100, 140);
    for (int width : widths) EXPECT_GE(width, 0);
    EXPECT_EQ(widths[kMessagePane], 0);
}
