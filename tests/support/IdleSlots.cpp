#include "support/IdleSlots.h"

// The watch thread is joined only once all slots went idle in time.
bool WaitForIdleSlots(RunState& state, std::chrono::seconds limit) {
    if (!state.m_slotThreads.WaitAllIdle(limit)) return false;
    state.m_watchThread.Join();
    return true;
}
