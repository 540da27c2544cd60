#pragma once
// The download slots' enable switches. They are both a setting ([UseThreads] Thread0 to Thread19)
// and part of the slot table, so OptionValues and RunState share them as a virtual base: in
// AppCore there is one m_slotEnabled.
#include <array>
#include <atomic>

// The download slots: each may run one scan or download thread.
inline constexpr int kSlotCount = 20;

struct SlotSwitches {
    SlotSwitches() {
        for (auto& enabled : m_slotEnabled) enabled = 1;
    }
    SlotSwitches(const SlotSwitches&) = delete;
    SlotSwitches& operator=(const SlotSwitches&) = delete;

    // Slot i may run a thread (non-zero). Set by the slot's check box, the Options and the load.
    std::array<std::atomic<int>, kSlotCount> m_slotEnabled;
};
