#pragma once
// The transfer figures that the main window shows while work runs: the statistics tick (the
// average speed and the byte total), the remaining work (tasks, megabytes and the estimated time
// left) and the tray's busy state. The arithmetic is in the static functions, which touch no
// shared state.
//
// The window's one-second timer calls Tick and UpdateTaskStatus on the UI thread; the workers
// only add to their slots' counters (RunState).
#include <cstdint>
#include <string>

#include "slots/RunState.h"
#include "store/Group.h"
#include "uiport/UiPort.h"

class TransferStatistics {
public:
    TransferStatistics(RunState& run, UiPort& ui);

    // One tick at `nowMs` (TickCount()): the bytes every slot received since the last tick are
    // taken from its counter and added to m_totalBytes; m_avgSpeed becomes the average of this
    // interval's rate and the one before (unchanged when no time passed); m_lastTick is `nowMs`.
    // When no slot thread runs, m_avgSpeed is 0. The tray is told when the busy state changed.
    // Returns whether any slot is busy: the timer stops itself once none is.
    bool Tick(int64_t nowMs);

    // The remaining-work text, "%d Tasks / %d MB / %d:%.2d ETA": the rows of `queue`, the bytes
    // still to come (the slots' attachments and the queue's waiting rows) and the estimate in
    // hours and minutes, each new estimate averaged with the one before (m_lastEta, which it
    // updates). `mayCount`: the queue's row count may be taken afresh when it is stale (false
    // while background work holds the queue: a count would wait for the job's lock).
    std::string UpdateTaskStatus(Group& queue, bool mayCount);

    // --- the arithmetic ---
    // (bytes / elapsedMs + previous) / 2, in bytes per millisecond; `previous` when no time passed.
    static int64_t AverageSpeed(int64_t bytes, int64_t elapsedMs, int64_t previous);
    // The kilobytes still to come: each slot's remaining bytes in KB (never below 0: a slot that
    // received more than its attachment announced has nothing left, not less than nothing), plus
    // the queue's kilobytes that no slot has in hand (the rows being downloaded are counted by
    // their slots). `inHandBytes`: the sizes of the rows the slots have in hand, which the
    // queue's total still holds.
    static int64_t RemainingKB(const std::array<SlotCounter, kSlotCount>& remaining, int64_t queueKB,
                               const std::array<SlotCounter, kSlotCount>& inHandBytes);
    // Minutes left: 0 at no speed, else (kb / speed / 60 + lastEta) / 2.
    static int64_t EtaMinutes(int64_t kb, int64_t avgSpeed, int64_t lastEta);
    static std::string TaskStatusText(int64_t tasks, int64_t kb, int64_t etaMinutes);

private:
    RunState& run;
    UiPort& ui;
    bool trayBusy = false;  // what the tray was last told; it starts idle
};
