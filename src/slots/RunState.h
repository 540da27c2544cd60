#pragma once
// The run-time state that the slot threads and the user-interface thread share: the slot table,
// the slot threads, the running and paused flags, the transfer counters, the Grab And Open list,
// the files being written and the shared locks. The hub (AppCore) holds it as `run`, so the
// window reads it as core.run.m_slotStop[i], core.run.m_running and so on; a worker reaches its
// own slot's part through a SlotHandle. It has no display; the window reads the slot texts and
// counters as a snapshot on its timer, and `slotsChanged` nudges it when a slot's text changes.
//
// Integers shared between threads are atomics; each slot's byte counters sit on their own cache
// line. Stop requests go through RequestStop/StopAll, which also wake sleeping workers and cut
// blocking socket calls short.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "net/SlotSocket.h"
#include "slots/FilesBeingWritten.h"
#include "slots/OpenAfterSet.h"
#include "slots/PauseGate.h"
#include "slots/SlotThreads.h"
#include "slots/SpeedBudget.h"
#include "slots/StatusText.h"
#include "slots/WatchThread.h"

// What a busy slot shows while the run is paused.
inline constexpr const char* kSlotPausedText = "Paused...";

// Timers of the main window.
inline constexpr int TIMER_STATS = 100;   // every 1000 ms while work runs: statistics and speed
inline constexpr int TIMER_GRABAT = 199;  // one shot: Grab At

// One 64-bit counter alone on its cache line, so that slots counting side by side do not
// slow each other down.
struct alignas(64) SlotCounter {
    std::atomic<int64_t> value{0};
};

class RunState : public virtual SlotSwitches {
public:
    // `slotsChanged` is called (on any thread, without locks) when a slot's status text changes.
    explicit RunState(std::function<void()> slotsChanged = {});
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // --- the slot table ---
    // m_slotEnabled (SlotSwitches): the slot may run a thread.
    std::array<std::atomic<int>, kSlotCount> m_slotStop{};     // stop the slot's current work
    std::array<std::atomic<int>, kSlotCount> m_slotServer{};   // index into the active servers
    std::array<StatusText, kSlotCount> m_slotText;             // "Ready..." when idle
    std::array<SlotCounter, kSlotCount> m_slotBytes;           // received since the last tick
    std::array<SlotCounter, kSlotCount> m_slotRemaining;       // bytes still to come; may go below 0
    // The size of the queue row the slot has in hand (0 when none): the queue's total still
    // counts it while its slot downloads it, so the remaining-work figure takes it off.
    std::array<SlotCounter, kSlotCount> m_slotInHand;
    std::array<SlotSocket, kSlotCount> m_slotSocket;           // the slot's connection, for shutdown
    // The slot's progress bar: the work's size (parts of an attachment, articles of a scan) and
    // how much of it is done. The worker writes both; the window reads them as a snapshot.
    std::array<std::atomic<int64_t>, kSlotCount> m_slotProgressRange{};
    std::array<std::atomic<int64_t>, kSlotCount> m_slotProgressPos{};
    SlotThreads m_slotThreads;                                 // which slots are busy
    WatchThread m_watchThread;                                 // waits for the slot threads

    // --- flags and counters ---
    std::atomic<int> m_running{0};       // tasks are active; workers end when it is 0
    PauseGate m_paused;                  // the slot threads wait here while paused
    std::atomic<int64_t> m_avgSpeed{0};  // smoothed rate, bytes per millisecond
    std::atomic<int64_t> m_totalBytes{0};
    std::atomic<int64_t> m_lastTick{0};  // steady-clock milliseconds of the last statistics tick
    std::atomic<int64_t> m_lastEta{0};   // previous remaining-time estimate, minutes
    std::atomic<int64_t> m_scannedLines{0};  // overview lines read by every scan so far
    SpeedBudget m_speedBudget;           // what all slots may receive while the limit is on
    // Autograb runs: 1 from its start to its thread's last act. It refuses a second start, and
    // the computer is not switched off after a grab while it is 1 (Autograb's own last grab
    // decides that).
    std::atomic<int> m_autograbRunning{0};
    OpenAfterSet m_openAfter;
    // The decoded files the slots are writing now: a download waits for a file another slot
    // writes (WakeAll wakes it).
    FilesBeingWritten m_filesBeingWritten;

    // --- shared locks ---
    // No one of these is ever held while another of them is taken, nor while waiting for the
    // window. Group locks and database locks may be taken inside them.
    std::mutex m_queueLock;       // taking the next row of the queue, as one step
    std::mutex m_dirLock;         // checking and creating a download directory
    std::mutex m_scanServerLock;  // taking the next server index of a scan

    // --- stop and waits ---
    // Sets the slot's stop flag, wakes its waits and shuts its socket down. Any thread.
    void RequestStop(int slot);
    // Clears the running flag and stops every slot as above. Any thread.
    void StopAll();
    // The two halves of StopAll, for the close, which takes them as separate steps: the running
    // flag off, every stop flag set (waits woken) and the queue loops handed to busy slots
    // forgotten (SlotThreads::DropFollowUps), and every slot's socket shut down.
    void SetStopFlags();
    void ShutDownSockets();
    // Starts a run (the running flag on), unless the close has begun: a worker finishing its
    // row must not undo the close's stop. False when closing. Any thread.
    bool BeginRun();
    // The close's stop: the stop flags as SetStopFlags, and from now on BeginRun refuses. With
    // `keepRowsInHand` (the user did not confirm the stop: a signal, the session's end) a row
    // that a slot has in hand is not logged but waits in the queue for the next start. Any thread.
    void SetStopFlagsForClose(bool keepRowsInHand);
    // The close asked to keep the rows in hand queued. Any thread.
    bool KeepsRowsInHand() const { return keepRowsInHand.load(); }
    // Stops everything, opens the pause gate and joins every slot thread and the watcher. The
    // owner calls it before it destroys anything the threads use. UI thread.
    void StopAndJoin();
    // Wakes every wait, the pause gate and the waits for files being written, so that workers
    // check their stop conditions again (after m_running or a slot's enable flag changed).
    void WakeAll();

    // True when the slot must stop: the run ended, the slot is disabled or asked to stop.
    bool SlotStopped(int slot) const;
    // The pauses between attempts: waits `milliseconds` unless the slot must stop already, and
    // wakes early when it must. Worker threads.
    void Wait(int slot, int64_t milliseconds);
    // A pause of work that belongs to no slot (Autograb): waits `milliseconds` unless the run
    // has stopped (m_running 0) already, and wakes early when it stops. The wait hook, when
    // set, is called with slot -1 instead. Worker threads.
    void PauseRun(int64_t milliseconds);
    // Passes the pause gate (waiting while paused, unless the slot must stop); while it waits the
    // slot shows "Paused...", and afterwards its own text again. Worker threads.
    void WaitWhilePaused(int slot);

    // Tests: replaces the real waits of Wait and PauseRun. The hook is called instead of sleeping; set it
    // before workers run.
    using WaitHook = std::function<void(int slot, int64_t milliseconds)>;
    void SetWaitHook(WaitHook hook) { waitHook = std::move(hook); }

private:
    std::mutex runLock;    // BeginRun against the close's stop
    bool closing = false;  // guarded by runLock
    std::atomic<bool> keepRowsInHand{false};
    std::mutex wakeLock;
    std::condition_variable wake;
    WaitHook waitHook;
};

// Steady-clock milliseconds: the clock of m_lastTick.
int64_t TickCount();

// A server index clamped into a list of `count` servers: an index below 0 or at or past the end
// counts as 0.
int ClampServerIndex(int index, size_t count);
