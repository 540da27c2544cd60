#pragma once
// The speed bar's number: the speed limit in KB/s, 0 to kSpeedLimitMax.
#include <cstdint>
#include <string_view>

inline constexpr int kSpeedLimitMax = 32767;

// The limit that the box's text sets: the number at its start, 0 when it does not start with
// one, kept within 0 and kSpeedLimitMax.
int SpeedLimitFromText(std::string_view text);
// The number the box shows for a loaded [Speed] Val, kept within the same range.
int SpeedBoxValue(int64_t loaded);
