// The time each server gets for one part: charged by failed attempts, spent at three
// SocketTimeout periods, passed over in the rotation, and whole again for the next part.
#include "slots/PartServerTime.h"

#include <gtest/gtest.h>

TEST(PartServerTime, EachServerHasThreePeriodsPerPart) {
    PartServerTime time(1000);
    time.Charge(1, 2999);
    EXPECT_FALSE(time.Spent(1));
    EXPECT_EQ(time.NextWithTime(1, 3), 1);
    time.Charge(1, 1);
    EXPECT_TRUE(time.Spent(1));
    EXPECT_FALSE(time.Spent(0));
    EXPECT_EQ(time.NextWithTime(1, 3), 2);
    time.Charge(2, 5000);
    EXPECT_EQ(time.NextWithTime(1, 3), 0) << "the rotation wraps";
    time.Charge(0, 3000);
    EXPECT_EQ(time.NextWithTime(1, 3), -1);
    time.Start();
    EXPECT_EQ(time.NextWithTime(1, 3), 1) << "a new part: every server has its time again";
}

TEST(PartServerTime, NoTimeOutMeansNoBound) {
    PartServerTime time(0);
    time.Charge(0, int64_t{1} << 40);
    EXPECT_FALSE(time.Spent(0));
    EXPECT_EQ(time.NextWithTime(0, 1), 0);
}
