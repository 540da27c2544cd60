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

// Switches off every slot from `shown` on. The thread bar has rows only for the first `shown`
// slots (UseThreads), so a thread on a later slot could be neither seen nor stopped on its own.
inline void SwitchOffSlotsFrom(SlotSwitches& switches, int shown) {
    for (int slot = shown < 0 ? 0 : shown; slot < kSlotCount; ++slot) switches.m_slotEnabled[slot].store(0);
}
