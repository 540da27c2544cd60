#pragma once
// The moment a Grab At starts: one at a time (a new one replaces the old), kept as an absolute
// time and checked every second, so that it fires on its day however far ahead it lies. A
// timer counting the milliseconds to go would be limited to what its period can hold.
//
// UI thread (the window's one-second check).
#include <cstdint>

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

private:
    int64_t target = 0;
    bool armed = false;
};
