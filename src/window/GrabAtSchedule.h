#pragma once
// The moment a Grab At starts: one at a time (a new one replaces the old), kept as an absolute
// time and checked every second, so that it fires on its day however far ahead it lies. A
// timer counting the milliseconds to go would be limited to what its period can hold.
//
// UI thread (the window's one-second check).
#include <cstdint>
#include <functional>

class GrabAtSchedule {
public:
    // Sets the moment, seconds since 1970, replacing any earlier one.
    void Set(int64_t target);
    bool Armed() const { return armed; }
    int64_t Target() const { return target; }
    // Milliseconds from `now` (seconds) to the moment; 0 once it has come.
    int64_t MillisecondsLeft(int64_t now) const;
    // The check of each second: true, once, when `now` (seconds since 1970) has reached the
    // moment; the schedule is then empty.
    bool Due(int64_t now);
    // The check of each second with the grab: once `now` has reached the moment, `grab` is
    // tried; while it cannot start (false: the list's work holds the group), the moment stays
    // due and is tried again at the next check. True, once, when the grab has started; the
    // schedule is then empty.
    bool Check(int64_t now, const std::function<bool()>& grab);

private:
    int64_t target = 0;
    bool armed = false;
};
