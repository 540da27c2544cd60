/*
 * Checks that the speed limit box reads only the number at the start of its text, turning a
 * missing or negative number into 0 and capping a large one at kSpeedLimitMax.
 */
#include <gtest/gtest.h>

#include "window/SpeedLimit.h"

TEST(SpeedLimit, TheNumberAtTheStartOfTheBox) {
    const std::pair<const char*, int> cases[] = {
        {"50", 50},       {"0", 0},         {"120kb", 120},  {"abc", 0},  {"", 0},
        {"-20", 0},       {"32767", 32767}, {"40000", kSpeedLimitMax},
        {"99999999999999999999999", kSpeedLimitMax},
    };
    for (const auto& [text, limit] : cases) EXPECT_EQ(SpeedLimitFromText(text), limit) << text;
}

TEST(SpeedLimit, LoadedValueKeptInTheBoxRange) {
    // A loaded 64-bit value beyond the range of int is capped too.
    const std::pair<int64_t, int> cases[] = {{50, 50}, {-1, 0}, {32768, kSpeedLimitMax}, {int64_t{1} << 40, kSpeedLimitMax}};
    for (const auto& [loaded, shown] : cases) EXPECT_EQ(SpeedBoxValue(loaded), shown) << loaded;
}
