#pragma once
// What the slot bar's controls do to the slot table: a row's check box switches its slot on or
// off, and its kill button stops the slot's current work.
//
// UI thread (the controls' handlers).
#include <functional>

#include "slots/RunState.h"

class SlotBarCommands {
public:
    // Starts a download thread on an idle slot (it takes rows from the queue). Empty: nothing
    // starts.
    using StartDownload = std::function<void(int slot)>;

    SlotBarCommands(RunState& state, StartDownload startDownload);

    // The check box of the slot was set (`on`) or cleared. The slot's enable switch follows it.
    // Switched on while other slots work, an idle slot starts a download thread as well, so that
    // it helps with the queue. Switched off, a busy slot's thread ends by itself (its loops test
    // the switch); waiting workers are woken so that they look at it at once.
    void OnThreadCheck(int slot, bool on);
    // The kill button of the slot: asks the slot's current work to stop.
    void OnKillThread(int slot);

private:
    RunState& state;
    StartDownload startDownload;
};
