/*
 * Throttles one slot's receives against the budget that all slots share. Allow asks for a grant at
 * the current limit, then waits for it. Received then gives back what the read did not use, at the
 * same rate.
 */
#include "slots/SlotSpeedLimit.h"

#include <algorithm>
#include <chrono>

namespace {
int64_t SteadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SlotSpeedLimit::SlotSpeedLimit(RunState& runState, const OptionValues& optionValues, int slotIndex)
    : run(runState), options(optionValues), slot(slotIndex) {}

int64_t SlotSpeedLimit::BytesPerSecond(int64_t limitKBps) {
    constexpr int64_t kMaxKBps = INT64_MAX / 1000;
    // The clamp keeps the multiplication by 1000 from overflowing: 0 becomes 1000 bytes per
    // second, and 250 becomes 250000.
    return std::clamp<int64_t>(limitKBps, 1, kMaxKBps) * 1000;
}

bool SlotSpeedLimit::LimitOn() const { return options.m_speedUse.load(std::memory_order_relaxed) != 0; }

size_t SlotSpeedLimit::Allow(size_t wanted) {
    // Cleared first, so Received gives nothing back for a receive that was made while the limit
    // was off.
    grantRate = 0;
    if (!LimitOn()) return wanted;
    grantRate = BytesPerSecond(options.m_speedLimit.load(std::memory_order_relaxed));
    const SpeedBudget::Grant grant = run.m_speedBudget.Reserve(wanted, grantRate, SteadyMicros());
    // The wait is rounded up to milliseconds (1500 µs gives 2 ms) and taken in steps of at most 50
    // ms: 120 ms waits 50, 50, 20. The switch and the slot's stop are checked between steps.
    for (int64_t left = (grant.waitMicros + 999) / 1000; left > 0 && LimitOn() && !run.SlotStopped(slot);
         left -= kWaitStepMs)
        run.Wait(slot, std::min(left, kWaitStepMs));
    return grant.bytes;
}

void SlotSpeedLimit::Received(size_t allowed, size_t received) {
    // With 4096 allowed and 1000 received, 3096 bytes go back to the budget at the rate they were
    // reserved at.
    if (grantRate > 0 && received < allowed) run.m_speedBudget.GiveBack(allowed - received, grantRate);
    grantRate = 0;
}
