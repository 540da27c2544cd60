// Grab At's dialog without a display: the moment its two pickers name, the refusal of a moment
// in the past and the status text.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <tuple>

#include "dialogs/GrabAtModel.h"
#include "support/EnvOverride.h"

namespace {
// A time zone for the life of the object; the C library reads it again at both ends.
class ZoneOverride {
public:
    explicit ZoneOverride(const char* zone) : env(std::in_place, "TZ", zone) { tzset(); }
    ~ZoneOverride() {
        env.reset();
        tzset();
    }

private:
    std::optional<EnvOverride> env;
};

// Seconds since 1970 of a local date and time.
int64_t Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&fields));
}
}  // namespace

// The dialog opened at `opened`; the user kept the day and set the clock 90 s later.
TEST(GrabAtModel, TodayAtATime90SecondsAheadIs90SecondsAhead) {
    const int64_t opened = Local(2026, 12, 13, 14, 3, 22);
    const int64_t date = opened;                   // the date picker, untouched
    const int64_t time = Local(2026, 12, 13, 14, 4, 52);  // the time picker: the opening day
    const int64_t target = GrabAtModel::Target(date, time);
    EXPECT_EQ(target - opened, 90);
    EXPECT_TRUE(GrabAtModel::InFuture(target, opened));
}

TEST(GrabAtModel, AnotherDayAtTheChosenTimeOfDay) {
    const int64_t opened = Local(2026, 12, 13, 14, 3, 22);
    const int64_t date = Local(2027, 2, 11, 14, 3, 22);  // 60 days on, at the opening time of day
    const int64_t time = Local(2026, 12, 13, 6, 30, 0);
    EXPECT_EQ(GrabAtModel::Target(date, time), Local(2027, 2, 11, 6, 30, 0));
    EXPECT_TRUE(GrabAtModel::InFuture(GrabAtModel::Target(date, time), opened));
}

// A day on which the clocks change still gives the time of day chosen.
TEST(GrabAtModel, TheTimeOfDayHoldsAcrossAClockChange) {
    ZoneOverride zone("Europe/Berlin");
    const int64_t date = Local(2026, 3, 29, 12, 0, 0);  // summer time begins at 02:00 that day
    const int64_t time = Local(2026, 3, 20, 23, 15, 0);
    const int64_t target = GrabAtModel::Target(date, time);
    const time_t seconds = static_cast<time_t>(target);
    std::tm local{};
    localtime_r(&seconds, &local);
    EXPECT_EQ(std::make_tuple(local.tm_mday, local.tm_hour, local.tm_min), std::make_tuple(29, 23, 15));
}

TEST(GrabAtModel, AMomentInThePastIsRefused) {
    const int64_t now = Local(2026, 12, 13, 14, 3, 22);
    EXPECT_FALSE(GrabAtModel::InFuture(now - 1, now));
    EXPECT_TRUE(GrabAtModel::InFuture(now, now));
    EXPECT_STREQ(GrabAtModel::kInThePast, "Please select a date/time in the future");
}

TEST(GrabAtModel, StatusTextNamesTheMomentOnOneLine) {
    ZoneOverride zone("UTC");
    EXPECT_EQ(GrabAtModel::StartText(1765116202), "Grab At... start at: Sun Dec  7 14:03:22 2025");
}
