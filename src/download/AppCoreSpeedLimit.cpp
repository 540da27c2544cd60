// AppCore::KeepToSpeedLimit: the pauses that hold the slots to the user's speed limit.
#include "app/AppCore.h"

namespace {
constexpr int64_t kSpeedLimitPause = 50;
}

void AppCore::KeepToSpeedLimit(int slot) {
    while (m_speedUse.load() && !SlotStopped(slot) && OverSpeedLimit(m_speedLimit.load())) Wait(slot, kSpeedLimitPause);
}
