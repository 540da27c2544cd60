#pragma once
// The registry of slot threads: entry i is set while a worker runs on slot i (the slot is busy).
// The entry is made under the registry lock before the thread starts, and the thread clears it
// as its very last act under the same lock, so a thread that ends at once can never leave a
// stale entry behind, and a new thread may start on the slot as soon as the entry is clear.
// Finished threads are joined later (by the next Start, JoinAll or the destructor).
//
// Work handed to a busy slot with StartOrFollow runs on that slot's thread once its own work is
// over (the thread then goes on instead of ending), so work that finds every slot busy is never
// left for no thread: the thread either takes it before it clears its entry, or has cleared it,
// and then the work starts a thread of its own. Both happen under the registry lock.
//
// A Handle holds on to one thread for a waiter (Autograb waiting for the threads of a scan or a
// grab): it stays valid, and tells that the thread has ended, after the thread has cleared its
// entry, so a thread that ends while the waiter looks is never missed.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "store/SlotSwitches.h"

class SlotThreads {
    struct Worker;

public:
    // A hold on one slot thread; empty when default-made.
    class Handle {
    public:
        Handle() = default;
        explicit operator bool() const { return worker != nullptr; }

    private:
        friend class SlotThreads;
        explicit Handle(std::shared_ptr<Worker> held) : worker(std::move(held)) {}
        std::shared_ptr<Worker> worker;
    };

    SlotThreads() = default;
    // Joins every thread: stop them first.
    ~SlotThreads();
    SlotThreads(const SlotThreads&) = delete;
    SlotThreads& operator=(const SlotThreads&) = delete;

    // Starts `work` on a new thread for the slot. False (nothing started) when the slot is
    // busy or out of range. Any thread.
    bool Start(int slot, std::function<void()> work);
    // Start, and when a thread started, a hold on it in *started.
    bool Start(int slot, std::function<void()> work, Handle* started);
    // Start; but when the slot is busy, its thread runs `work` once its own work (and any work
    // that follows it) is over, instead of ending. One work waits per slot: a later one takes
    // the place of an earlier one. True only when a new thread started. Any thread.
    bool StartOrFollow(int slot, std::function<void()> work);
    // Forgets every work handed in with StartOrFollow that has not begun: the user stopped the
    // run, so it must not begin when its slot comes free, whatever starts meanwhile. Any thread.
    void DropFollowUps();

    bool IsBusy(int slot) const;
    bool AnyBusy() const;
    // The slot thread's work is over (no task is left in its hand); what remains is closing its
    // connection and ending. Called by the slot's own thread.
    void WorkEnded(int slot);
    // A slot thread is at its work: started and not past WorkEnded.
    bool AnyWorking() const;
    // Waits until no slot is busy, at most `limit`. True when all are idle.
    bool WaitAllIdle(std::chrono::milliseconds limit);
    // Holds on every slot thread that runs now.
    std::vector<Handle> Running() const;
    // Waits, without a time limit, until every thread held has ended (empty holds count as
    // ended). Never from one of those threads.
    void WaitEnded(const std::vector<Handle>& threads);

    // Waits until no slot is busy, then joins every thread that has ended: call it after
    // stopping them, and never from a slot thread. Each thread is joined once, by this or by
    // Start, whichever takes it from the ended list.
    void JoinAll();

private:
    struct Worker {
        std::thread thread;
        bool ended = false;    // guarded by lock: set by the thread as its last act
        bool working = true;   // guarded by lock: cleared by WorkEnded
        std::function<void()> followUp;  // guarded by lock: StartOrFollow's work, not yet begun
    };
    // Starts `work` on a new thread for the slot; the lock is held. False when none could be made.
    bool StartLocked(int slot, std::function<void()> work, Handle* started);
    // The thread's work is over: the work that follows it (the slot is at work again), or none
    // when the thread has ended (its entry is cleared).
    std::function<void()> FollowUpOrFinish(int slot, const std::shared_ptr<Worker>& worker);
    bool NoneBusy() const;  // the lock is held
    std::vector<std::shared_ptr<Worker>> TakeEnded();

    mutable std::mutex lock;
    std::condition_variable idle;
    std::array<std::shared_ptr<Worker>, kSlotCount> entries;
    std::vector<std::shared_ptr<Worker>> ended;  // cleared entries whose threads are not joined
};
