#pragma once
// What the work on one slot may touch, and no more: the slot's status text, byte counters and
// progress; its server index and the connect routine; its stop flag, the pause gate, the waits
// and the speed limit; and the settings its work reads (SlotSettings, copied when the handle is
// made). A scan pass, the attachment download and the queue loop each take one of these
// instead of the whole hub.
//
// A handle is a view: it owns nothing, and what it points at (the hub's RunState, settings and
// UiPort) outlives every worker. It is made and used on the thread that does the slot's work
// (the hub's Connect makes one for its caller); the shared state it reaches is made safe as
// RunState says.
#include <cstdint>
#include <memory>
#include <string>

#include "net/skstream.h"
#include "slots/PartServerTime.h"
#include "slots/RunState.h"
#include "slots/SlotSettings.h"
#include "store/Newsserver.h"
#include "store/OptionValues.h"
#include "uiport/UiPort.h"

class SlotHandle {
public:
    // The pauses of the workers, each cut short by a stop: after a failed attempt (a connection,
    // a part, a group that was refused, a broken scan) and after a command the server refused.
    static constexpr int64_t kPauseAfterFailure = 2000;
    static constexpr int64_t kPauseAfterRefusal = 1000;
    // What Connect tells the user when there is no active server.
    static constexpr const char* kNoServersSelected = "No newsservers selected, go to Options->News Servers!";

    // `slot` is 0 to kSlotCount - 1.
    SlotHandle(RunState& run, const OptionValues& options, UiPort& ui, int slot);

    int Slot() const { return slot; }
    const SlotSettings& Settings() const { return settings; }

    // --- status text, counters and progress ---
    StatusText& Status() { return run.m_slotText[slot]; }
    // Bytes received on the slot, for the statistics and the speed limit.
    void CountReceived(int64_t bytes) { run.m_slotBytes[slot].value.fetch_add(bytes, std::memory_order_relaxed); }
    // Overview lines a scan pass read, for the count of every scan so far.
    void CountScannedLines(int64_t lines) { run.m_scannedLines.fetch_add(lines, std::memory_order_relaxed); }
    // The bytes still to come of the attachment in hand (0 when none); it goes below 0 when more
    // arrives than announced. Set when a row is taken (its size, which is also kept as the size
    // of the row in hand) and between rows (0).
    void SetRemaining(int64_t bytes) {
        run.m_slotRemaining[slot].value.store(bytes);
        run.m_slotInHand[slot].value.store(bytes);
    }
    void LowerRemaining(int64_t bytes) { run.m_slotRemaining[slot].value.fetch_sub(bytes, std::memory_order_relaxed); }
    // The progress bar: the size of the work (parts, or steps of 100 overview lines), from 0.
    void StartProgress(int64_t range) {
        run.m_slotProgressRange[slot].store(range);
        run.m_slotProgressPos[slot].store(0);
    }
    void StepProgress() { run.m_slotProgressPos[slot].fetch_add(1, std::memory_order_relaxed); }
    void ClearProgress() { run.m_slotProgressPos[slot].store(0); }

    // --- servers ---
    // The active servers: an immutable snapshot, read afresh at each call.
    ServerListSnapshot Servers() const { return options.Servers(); }
    // The slot's server index, as stored (Connect clamps it into the list).
    int ServerIndex() const { return run.m_slotServer[slot].load(); }
    void SetServerIndex(int index) { run.m_slotServer[slot].store(index); }
    // The server rotation, after a failed attempt: the next active server, after the last one
    // the first. Returns the new index.
    int MoveToNextServer();
    // The server the slot's index names (clamped into the list); an empty record when there is
    // none.
    Newsserver CurrentServer() const;
    std::string CurrentHost() const { return CurrentServer().host; }

    // Connects to the news server the slot's index names, reads the greeting (200 or 201) and
    // logs in with AUTHINFO USER/PASS when the server has a user name. A failed attempt moves the
    // slot on to the next server and, up to ConnectionRetries attempts in all, tries again. With a
    // status text, each step is shown there and failures pause (2 s, then 1 s). A stop (the run
    // ended, the slot disabled or stopped) ends it with "Stopped.". No active server: the user is
    // told "No newsservers selected, go to Options->News Servers!". Returns the connected,
    // logged-in stream (the caller owns it), or null. What the stream receives keeps to the
    // speed limit (SlotSpeedLimit). With `serverTime` (a download's part), each failed attempt
    // is charged to its server, servers whose time is spent are passed over, and Connect gives
    // up, without its pauses, once no server has time left.
    std::unique_ptr<skstream> Connect(StatusText* status, PartServerTime* serverTime = nullptr);

    // --- stop, pause, waits and the speed limit ---
    bool Running() const { return run.m_running.load() != 0; }
    bool Enabled() const { return run.m_slotEnabled[slot].load() != 0; }
    // The user stopped the slot's current work, or the whole run.
    bool StopRequested() const { return !Running() || run.m_slotStop[slot].load() != 0; }
    // The slot must stop: the run ended, the slot is disabled or asked to stop.
    bool Stopped() const { return run.SlotStopped(slot); }
    // The program closes without the user's say: a row in hand waits in the queue for the next
    // start instead of being logged.
    bool KeepsRowInHand() const { return run.KeepsRowsInHand(); }
    // The slot's work is over: its thread only closes its connection and ends (SlotThreads).
    void WorkEnded() { run.m_slotThreads.WorkEnded(slot); }
    // Drops a stop request of the slot (its work takes the next task).
    void ClearStop() { run.m_slotStop[slot].store(0); }

    // Waits `milliseconds` unless the slot must stop already, and wakes early when it must.
    void Wait(int64_t milliseconds) { run.Wait(slot, milliseconds); }
    void PauseAfterFailure() { Wait(kPauseAfterFailure); }
    void PauseAfterRefusal() { Wait(kPauseAfterRefusal); }
    // Passes the pause gate (waiting while paused, unless the slot must stop).
    void WaitWhilePaused() { run.WaitWhilePaused(slot); }
    bool Paused() const { return run.m_paused.IsPaused(); }

    // --- the files the slots write ---
    FilesBeingWritten& WrittenFiles() { return run.m_filesBeingWritten; }
    // Waits until no slot writes the file any more, or the user stops the slot or the run (a
    // slot switched off finishes its attachment). True when the file is free.
    bool WaitForFile(const std::string& path) {
        return run.m_filesBeingWritten.WaitUntilFree(path, [this] { return StopRequested(); });
    }

private:
    RunState& run;
    const OptionValues& options;
    UiPort& ui;
    const int slot;
    const SlotSettings settings;
};
