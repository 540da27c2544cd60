/*
 * Tests SlotRowsShown, which remembers what each slot row last showed. Change stores the new row
 * and reports which of text, gauge and enabled differ from what was shown before. VisibleRows maps
 * the thread setting to a count of visible rows.
 */
#include <gtest/gtest.h>

#include "window/SlotRowsShown.h"

namespace {
SlotRow Row(std::string text, int gauge, bool enabled) {
    SlotRow row;
    row.text = std::move(text);
    row.gauge = gauge;
    row.enabled = enabled;
    return row;
}
}  // namespace

TEST(SlotRowsShown, ControlsChangeOnlyWhenTheirValueDoes) {
    SlotRowsShown shown;
    // Every row starts as "Ready...", gauge 0 and enabled, so the first step below reports no
    // change.
    EXPECT_EQ(shown.Shown(19).text, "Ready...");
    struct Step {
        SlotRow now;
        bool text, gauge, enabled;
    };
    // Each step is compared with the one before it for row 0; the third repeats the second and
    // reports nothing.
    const Step steps[] = {
        {Row("Ready...", 0, true), false, false, false},
        {Row("news.example:Connecting...", 0, true), true, false, false},
        {Row("news.example:Connecting...", 0, true), false, false, false},
        {Row("news.example:Connecting...", 250, true), false, true, false},
        {Row("news.example:Connecting...", 250, false), false, false, true},
        {Row("Ready...", 0, true), true, true, true},
    };
    for (const Step& step : steps) {
        const SlotRowsShown::Changes changes = shown.Change(0, step.now);
        EXPECT_EQ(changes.text, step.text) << step.now.text;
        EXPECT_EQ(changes.gauge, step.gauge) << step.now.gauge;
        EXPECT_EQ(changes.enabled, step.enabled) << step.now.enabled;
        // Change stores the new row, so Shown returns it.
        EXPECT_EQ(shown.Shown(0).text, step.now.text);
    }
    EXPECT_EQ(shown.Shown(1).text, "Ready...");  // other rows keep theirs
}

TEST(SlotRowsShown, RowsOutOfRangeChangeNothing) {
    SlotRowsShown shown;
    // -1 and kRows lie just outside the valid rows 0..kRows-1.
    for (int row : {-1, SlotRowsShown::kRows}) {
        const SlotRowsShown::Changes changes = shown.Change(row, Row("x", 5, false));
        EXPECT_FALSE(changes.text || changes.gauge || changes.enabled) << row;
    }
}

TEST(SlotRowsShown, VisibleRowsFollowUseThreads) {
    // VisibleRows clamps the setting to 0..20: -3 gives 0 and 25 gives 20.
    const std::pair<int, int> cases[] = {{1, 1}, {8, 8}, {20, 20}, {0, 0}, {-3, 0}, {25, 20}};
    for (const auto& [useThreads, rows] : cases) EXPECT_EQ(SlotRowsShown::VisibleRows(useThreads), rows) << useThreads;
}
