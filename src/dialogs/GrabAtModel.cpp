/*
 * Target takes the day from one time and the clock from the other through localtime_r, then
 * rebuilds them with mktime. StartText formats the result with ctime_r.
 */
#include "dialogs/GrabAtModel.h"

#include <ctime>

int64_t GrabAtModel::Target(int64_t date, int64_t time) {
    const time_t dateSeconds = static_cast<time_t>(date), timeSeconds = static_cast<time_t>(time);
    std::tm day{}, clock{};
    // If either time cannot be broken down, the date is returned unchanged.
    if (!localtime_r(&dateSeconds, &day) || !localtime_r(&timeSeconds, &clock)) return date;
    day.tm_hour = clock.tm_hour;
    day.tm_min = clock.tm_min;
    day.tm_sec = clock.tm_sec;
    day.tm_isdst = -1;  // whatever holds on that day
    return static_cast<int64_t>(mktime(&day));
}

bool GrabAtModel::InFuture(int64_t target, int64_t now) { return target >= now; }

std::string GrabAtModel::StartText(int64_t target) {
    const time_t seconds = static_cast<time_t>(target);
    // ctime_r writes 26 bytes including the terminator, so 32 leaves room.
    char text[32] = {};
    if (!ctime_r(&seconds, text)) return kStartAt;
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return kStartAt + shown;
}
