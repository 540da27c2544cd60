#pragma once
// Pause and Stop of all running work. Pausing closes the gate that every worker passes between
// lines, parts and attempts (PauseGate), so a paused slot stops where it next looks, never
// while it holds a lock, and keeps its connection; its status field shows "Paused..." until it
// goes on. Stop ends every slot's work at its next test, also while paused: the gate is opened
// first, so that the paused workers see the stop.
//
// UI thread (the Pause and Stop commands).
#include <array>
#include <string>

#include "slots/RunState.h"

class TransferControl {
public:
    static constexpr const char* kPausedText = kSlotPausedText;

    explicit TransferControl(RunState& run);

    // Pauses, or resumes when paused. Pausing shows "Paused..." on every busy slot; resuming
    // gives each of them back the text it had, unless its worker has written another since.
    void OnPause();
    // Resumes when paused, then ends the run: the running flag off, every slot told to stop
    // (blocking reads cut short) and the average speed 0.
    void OnStop();

    bool Paused() const { return run.m_paused.IsPaused(); }
    // Pause and Stop are offered while any slot is busy.
    bool AnySlotBusy() const { return run.m_slotThreads.AnyBusy(); }

private:
    RunState& run;
    std::array<std::string, kSlotCount> textsBeforePause;  // empty for a slot that was idle
};
