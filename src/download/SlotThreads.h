#pragma once
// The registry of slot threads: entry i is set while a worker runs on slot i (the slot is busy).
// The entry is made under the registry lock before the thread starts, and the thread clears it
// as its very last act under the same lock, so a thread that ends at once can never leave a
// stale entry behind, and a new thread may start on the slot as soon as the entry is clear.
// Finished threads are joined later (by the next Start, JoinAll or the destructor).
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
public:
    SlotThreads() = default;
    // Joins every thread: stop them first.
    ~SlotThreads();
    SlotThreads(const SlotThreads&) = delete;
    SlotThreads& operator=(const SlotThreads&) = delete;

    // Starts `work` on a new thread for the slot. False (nothing started) when the slot is
    // busy or out of range. Any thread.
    bool Start(int slot, std::function<void()> work);

    bool IsBusy(int slot) const;
    bool AnyBusy() const;
    // Waits until no slot is busy, at most `limit`. True when all are idle.
    bool WaitAllIdle(std::chrono::milliseconds limit);

    // Waits until no slot is busy, then joins every thread that has ended: call it after
    // stopping them, and never from a slot thread. Each thread is joined once, by this or by
    // Start, whichever takes it from the ended list.
    void JoinAll();

private:
    struct Worker {
        std::thread thread;
    };
    void Finish(int slot, const std::shared_ptr<Worker>& worker);
    bool NoneBusy() const;  // the lock is held
    std::vector<std::shared_ptr<Worker>> TakeEnded();

    mutable std::mutex lock;
    std::condition_variable idle;
    std::array<std::shared_ptr<Worker>, kSlotCount> entries;
    std::vector<std::shared_ptr<Worker>> ended;  // cleared entries whose threads are not joined
};
