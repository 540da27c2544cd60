// The Grab At moment, kept as an absolute time and checked every second.
#include <gtest/gtest.h>

#include "window/GrabAtSchedule.h"

TEST(GrabAtSchedule, FiresOnceWhenTheMomentHasCome) {
    const int64_t now = 1'800'000'000;
    GrabAtSchedule schedule;
    EXPECT_FALSE(schedule.Due(now));
    schedule.Set(now + 90);
    EXPECT_EQ(schedule.MillisecondsLeft(now), 90'000);
    EXPECT_FALSE(schedule.Due(now + 89));
    EXPECT_TRUE(schedule.Due(now + 90));
    EXPECT_FALSE(schedule.Armed());
    EXPECT_FALSE(schedule.Due(now + 91));  // one shot
}

// 60 days are more milliseconds than a 32-bit timer period holds (24.8 days): checked against
// the clock each second, the moment neither fires early nor wraps.
TEST(GrabAtSchedule, SixtyDaysAheadFiresOnItsDay) {
    const int64_t now = 1'800'000'000;
    const int64_t sixtyDays = int64_t{60} * 24 * 3600;
    GrabAtSchedule schedule;
    schedule.Set(now + sixtyDays);
    EXPECT_EQ(schedule.MillisecondsLeft(now), sixtyDays * 1000);
    EXPECT_GT(schedule.MillisecondsLeft(now), int64_t{INT32_MAX});
    for (int64_t day = 0; day < 60; ++day) EXPECT_FALSE(schedule.Due(now + day * 24 * 3600)) << day;
    EXPECT_FALSE(schedule.Due(now + sixtyDays - 1));
    EXPECT_TRUE(schedule.Due(now + sixtyDays));
}

TEST(GrabAtSchedule, ASecondGrabAtReplacesTheFirst) {
    const int64_t now = 1'800'000'000;
    GrabAtSchedule schedule;
    schedule.Set(now + 10);
    schedule.Set(now + 100);
    EXPECT_FALSE(schedule.Due(now + 10));
    EXPECT_TRUE(schedule.Due(now + 100));
}
