#include "slots/RunState.h"

#include <chrono>

RunState::RunState(std::function<void()> slotsChanged) {
    for (auto& text : m_slotText) {
        text.Set("Ready...");
        if (slotsChanged) text.SetObserver([slotsChanged](const std::string&) { slotsChanged(); });
    }
}

// Threads still running use the members above: join them before anything is destroyed.
RunState::~RunState() { StopAndJoin(); }

void RunState::StopAndJoin() {
    m_paused.Resume();
    StopAll();
    m_slotThreads.JoinAll();
    m_watchThread.Join();
}

void RunState::RequestStop(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    m_slotStop[slot].store(1);
    m_slotSocket[slot].Shutdown();
    WakeAll();
}

void RunState::StopAll() {
    SetStopFlags();
    ShutDownSockets();
}

void RunState::SetStopFlags() {
    m_running.store(0);
    for (auto& stop : m_slotStop) stop.store(1);
    // A grab still waiting for a busy slot is stopped too: the next run must not start it.
    m_slotThreads.DropFollowUps();
    WakeAll();
}

bool RunState::BeginRun() {
    std::lock_guard guard(runLock);
    if (closing) return false;
    m_running.store(1);
    return true;
}

void RunState::SetStopFlagsForClose(bool keepInHand) {
    std::lock_guard guard(runLock);
    closing = true;
    // Set before the stop flags, so that a worker that sees its stop also sees this.
    if (keepInHand) keepRowsInHand.store(true);
    SetStopFlags();
}

void RunState::ShutDownSockets() {
    for (auto& socket : m_slotSocket) socket.Shutdown();
}

void RunState::WakeAll() {
    { std::lock_guard guard(wakeLock); }
    wake.notify_all();
    m_paused.Wake();
    m_filesBeingWritten.Wake();
}

bool RunState::SlotStopped(int slot) const {
    return !m_running.load() || !m_slotEnabled[slot].load() || m_slotStop[slot].load();
}

void RunState::Wait(int slot, int64_t milliseconds) {
    if (milliseconds <= 0 || SlotStopped(slot)) return;
    if (waitHook) {
        waitHook(slot, milliseconds);
        return;
    }
    std::unique_lock guard(wakeLock);
    wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return SlotStopped(slot); });
}

void RunState::PauseRun(int64_t milliseconds) {
    if (milliseconds <= 0 || !m_running.load()) return;
    if (waitHook) {
        waitHook(-1, milliseconds);
        return;
    }
    std::unique_lock guard(wakeLock);
    wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return !m_running.load(); });
}

// The pause writes "Paused..." on every busy slot, but a worker between two passes of the gate
// may write its own status over it before it reaches the gate: it shows the pause again itself.
void RunState::WaitWhilePaused(int slot) {
    if (!m_paused.IsPaused()) return;
    StatusText& text = m_slotText[slot];
    const std::string own = text.Get();
    const bool covered = own != kSlotPausedText;
    if (covered) text.Set(kSlotPausedText);
    m_paused.WaitWhilePaused([&] { return SlotStopped(slot); });
    if (covered && text.Get() == kSlotPausedText) text.Set(own);
}

int64_t TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int ClampServerIndex(int index, size_t count) {
    return index < 0 || static_cast<size_t>(index) >= count ? 0 : index;
}
