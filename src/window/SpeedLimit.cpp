/*
 * Turns a loaded value or the box's text into a limit in range, e.g. 40000 becomes 32767.
 */
#include "window/SpeedLimit.h"

#include <algorithm>

#include "store/IniFile.h"

int SpeedBoxValue(int64_t loaded) { return static_cast<int>(std::clamp<int64_t>(loaded, 0, kSpeedLimitMax)); }

int SpeedLimitFromText(std::string_view text) { return SpeedBoxValue(ParseProfileInt(text)); }
