/*
 * Applies slot bar clicks to the shared slot table in RunState, starting an extra download thread
 * when a slot is switched on mid-run.
 */
#include "window/SlotBarCommands.h"

#include "store/Log.h"

SlotBarCommands::SlotBarCommands(RunState& runState, StartDownload start)
    : state(runState), startDownload(std::move(start)) {}

void SlotBarCommands::OnThreadCheck(int slot, bool on) {
    // An out-of-range slot is ignored.
    if (slot < 0 || slot >= kSlotCount) return;
    state.m_slotEnabled[slot].store(on ? 1 : 0);
    if (!on) {
        state.WakeAll();
        return;
    }
    // A thread starts only on an idle slot while some other slot is busy; with none busy,
    // switching on starts nothing here.
    if (state.m_slotThreads.AnyBusy() && !state.m_slotThreads.IsBusy(slot) && startDownload) {
        Log("Slot %d switched on while others work: starting a download on it\n", slot);
        startDownload(slot);
    }
}

void SlotBarCommands::OnKillThread(int slot) { state.RequestStop(slot); }
