/*
 * Holds one armed moment, in seconds, and reports it once, when a check finds it reached and the
 * grab starts.
 */
#include "window/GrabAtSchedule.h"

void GrabAtSchedule::Set(int64_t moment) {
    target = moment;
    armed = true;
}

// Seconds are scaled by 1000: 90 seconds left gives 90000.
int64_t GrabAtSchedule::MillisecondsLeft(int64_t now) const { return target > now ? (target - now) * 1000 : 0; }

bool GrabAtSchedule::Due(int64_t now) {
    return Check(now, [] { return true; });
}

bool GrabAtSchedule::Check(int64_t now, const std::function<bool()>& grab) {
    if (!armed || now < target || !grab()) return false;
    armed = false;
    return true;
}
