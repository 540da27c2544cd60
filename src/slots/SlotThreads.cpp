/*
 * Keeps the registry of slot threads. Start and StartOrFollow make an entry under the lock and
 * launch a thread. The thread runs its work, then any follow-up, and clears its own entry in
 * FollowUpOrFinish. Ended workers wait in `ended` until Start or JoinAll takes and joins them. The
 * `idle` condition wakes WaitAllIdle, WaitEnded and JoinAll whenever a thread ends.
 */
#include "slots/SlotThreads.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "threads/ThreadSignalStack.h"

namespace {
void Join(std::thread& thread) {
    // A thread cannot join itself, which std::thread reports as a deadlock error. So the thread
    // that runs this, for example a slot thread reaching the destructor, is skipped.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}
}  // namespace

SlotThreads::~SlotThreads() { JoinAll(); }

bool SlotThreads::Start(int slot, std::function<void()> work) { return Start(slot, std::move(work), nullptr); }

bool SlotThreads::Start(int slot, std::function<void()> work, Handle* started) {
    if (slot < 0 || slot >= kSlotCount) return false;
    // Threads that ended earlier are joined with the lock free, so a slow join never holds up
    // other registry calls.
    for (auto& worker : TakeEnded()) Join(worker->thread);

    std::lock_guard guard(lock);
    if (entries[slot]) return false;
    return StartLocked(slot, std::move(work), started);
}

bool SlotThreads::StartOrFollow(int slot, std::function<void()> work) {
    if (slot < 0 || slot >= kSlotCount) return false;
    for (auto& worker : TakeEnded()) Join(worker->thread);

    std::lock_guard guard(lock);
    if (entries[slot]) {
        // Takes the place of any follow-up already waiting. False, because no new thread started.
        entries[slot]->followUp = std::move(work);
        return false;
    }
    return StartLocked(slot, std::move(work), nullptr);
}

void SlotThreads::DropFollowUps() {
    // Declared before the guard, so the dropped work, and what it captured, is destroyed only
    // after the lock is released.
    std::vector<std::function<void()>> dropped;  // destroyed once the lock is free
    std::lock_guard guard(lock);
    for (const auto& entry : entries)
        if (entry && entry->followUp) dropped.push_back(std::exchange(entry->followUp, nullptr));
}

bool SlotThreads::StartLocked(int slot, std::function<void()> work, Handle* started) {
    auto worker = std::make_shared<Worker>();
    // The entry is set before the thread exists, so the slot counts as busy from this moment.
    entries[slot] = worker;
    // The thread object is filled in while the lock is held, so FollowUpOrFinish (which takes
    // the lock) always sees it complete.
    try {
        worker->thread = std::thread([this, slot, worker, work = std::move(work)]() mutable {
            ThreadSignalStack::Register();
            // The lambda's own copy of `worker` keeps the Worker alive until the thread returns.
            // The loop ends when FollowUpOrFinish gives back no work.
            for (std::function<void()> next = std::move(work); next; next = FollowUpOrFinish(slot, worker)) next();
        });
    } catch (const std::system_error&) {  // no thread could be made: the slot stays free
        entries[slot].reset();
        return false;
    }
    if (started) *started = Handle(worker);
    return true;
}

std::function<void()> SlotThreads::FollowUpOrFinish(int slot, const std::shared_ptr<Worker>& worker) {
    {
        std::lock_guard guard(lock);
        if (worker->followUp) {
            worker->working = true;
            // WorkEnded may have cleared `working`. Taking a follow-up marks the slot as at work
            // again.
            return std::exchange(worker->followUp, nullptr);
        }
        // The entry is cleared only if it still names this worker. Being on `ended` makes the
        // thread joinable by the next Start or JoinAll.
        if (entries[slot] == worker) entries[slot].reset();
        worker->ended = true;
        ended.push_back(worker);
    }
    // Notified after the lock is released, so waiters can take it at once.
    idle.notify_all();
    return nullptr;
}

std::vector<std::shared_ptr<SlotThreads::Worker>> SlotThreads::TakeEnded() {
    std::lock_guard guard(lock);
    return std::exchange(ended, {});
}

bool SlotThreads::IsBusy(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return false;
    std::lock_guard guard(lock);
    return entries[slot] != nullptr;
}

bool SlotThreads::AnyBusy() const {
    std::lock_guard guard(lock);
    return !NoneBusy();
}

void SlotThreads::WorkEnded(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    std::lock_guard guard(lock);
    if (entries[slot]) entries[slot]->working = false;
}

bool SlotThreads::AnyWorking() const {
    std::lock_guard guard(lock);
    return std::any_of(entries.begin(), entries.end(), [](const auto& entry) { return entry && entry->working; });
}

bool SlotThreads::NoneBusy() const {
    return std::none_of(entries.begin(), entries.end(), [](const auto& entry) { return entry != nullptr; });
}

bool SlotThreads::WaitAllIdle(std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    // False when the time ran out while some slot was still busy.
    return idle.wait_for(guard, limit, [&] { return NoneBusy(); });
}

std::vector<SlotThreads::Handle> SlotThreads::Running() const {
    std::vector<Handle> running;
    std::lock_guard guard(lock);
    for (const auto& entry : entries)
        if (entry) running.push_back(Handle(entry));
    return running;
}

void SlotThreads::WaitEnded(const std::vector<Handle>& threads) {
    std::unique_lock guard(lock);
    idle.wait(guard, [&] {
        // Each Handle's shared_ptr keeps its Worker readable, so `ended` is still seen after the
        // entry is gone.
        return std::all_of(threads.begin(), threads.end(),
                           [](const Handle& held) { return !held.worker || held.worker->ended; });
    });
}

// A thread is joined only by whoever takes it out of `ended`, so Start on another thread never
// joins the same one: running threads are waited for through their entries instead.
void SlotThreads::JoinAll() {
    std::vector<std::shared_ptr<Worker>> workers;
    {
        std::unique_lock guard(lock);
        // Waits for every entry to clear. Threads that a Start took from `ended` meanwhile are
        // joined there, not here.
        idle.wait(guard, [&] { return NoneBusy(); });
        workers = std::exchange(ended, {});
    }
    for (auto& worker : workers) Join(worker->thread);
}
