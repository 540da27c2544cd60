#pragma once
// What the Grab At dialog decides, without a display: the moment its two pickers name (the day
// of the date picker at the time of day of the time picker), whether it lies ahead, and the
// status text that announces it. Times are seconds since 1970; days and times of day are those
// of the local time zone.
#include <cstdint>
#include <string>

namespace GrabAtModel {
inline constexpr const char* kTitle = "Select date/time";
inline constexpr const char* kInThePast = "Please select a date/time in the future";
inline constexpr const char* kStartAt = "Grab At... start at: ";

// The day of `date` at the time of day of `time`. Computed on the calendar (not by adding
// second counts), so that a day on which the clocks change still gives the time chosen.
int64_t Target(int64_t date, int64_t time);
// A target may be taken when it is not before `now`.
bool InFuture(int64_t target, int64_t now);
// "Grab At... start at: " and the target as the C library writes a time ("Sun Dec  7 14:03:22
// 2025"), without the line end: the status pane holds one line.
std::string StartText(int64_t target);
}  // namespace GrabAtModel
