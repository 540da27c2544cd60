/*
 * Tests GaugePosition, which maps done out of size onto a 0..1000 scale, rounding down and
 * clamping, and ReadSlotRows, which reads each slot's text, gauge and enabled flag from a
 * RunState.
 */
#include <gtest/gtest.h>

#include <limits>

#include "window/SlotRow.h"

TEST(SlotRow, GaugePositionOnItsScale) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t size, done;
        int gauge;
    };
    const Case cases[] = {
        {0, 0, 0},        {0, 5, 0},  // no work yet: an empty gauge
        {-4, 2, 0},       {10, -1, 0},
        {4, 1, 250},      {3, 2, 666},  // rounds down
        {10, 10, 1000},   {10, 12, 1000},  // more than announced stays full
        {kMax, kMax / 2, 499},           {kMax, kMax - 1, 999},  // no overflow on huge scans
        {5000000, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GaugePosition(c.size, c.done), c.gauge) << c.size << " " << c.done;
}

TEST(SlotRow, ReadsTheSlotTable) {
    RunState state;
    state.m_slotText[3].Set("news.example:Part 2 of 8");
    state.m_slotProgressRange[3] = 8;
    state.m_slotProgressPos[3] = 2;
    state.m_slotEnabled[4] = 0;

    const auto rows = ReadSlotRows(state);
    EXPECT_EQ(rows[3].text, "news.example:Part 2 of 8");
    // Range 8 and position 2 give 2/8 of 1000 = 250.
    EXPECT_EQ(rows[3].gauge, 250);
    EXPECT_TRUE(rows[3].enabled);
    EXPECT_FALSE(rows[4].enabled);
    // A slot whose text was never set reads "Ready..." with an empty gauge.
    EXPECT_EQ(rows[0].text, "Ready...");
    EXPECT_EQ(rows[0].gauge, 0);
}
