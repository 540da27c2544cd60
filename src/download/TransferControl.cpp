/*
 * Turns the Pause command into a toggle that swaps each busy slot's status text for the paused
 * text and back, and Stop into a resume followed by StopAll.
 */
#include "download/TransferControl.h"

#include "store/Log.h"

TransferControl::TransferControl(RunState& runState) : run(runState) {}

void TransferControl::OnPause() {
    if (Paused()) {
        run.m_paused.Resume();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            std::string& before = textsBeforePause[static_cast<size_t>(slot)];
            // A worker that wrote its own text while paused keeps it, since the saved text is put
            // back only over the paused text.
            if (!before.empty() && run.m_slotText[slot].Get() == kPausedText) run.m_slotText[slot].Set(before);
            before.clear();
        }
        Log("Resumed\n");
        return;
    }
    run.m_paused.Pause();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!run.m_slotThreads.IsBusy(slot)) continue;
        textsBeforePause[static_cast<size_t>(slot)] = run.m_slotText[slot].Get();
        run.m_slotText[slot].Set(kPausedText);
    }
    Log("Paused\n");
}

void TransferControl::OnStop() {
    if (Paused()) OnPause();
    run.StopAll();
    run.m_avgSpeed.store(0);
    Log("Stop all tasks\n");
}
