/*
 * One mutex and condition variable guard pending, moving and stopping. Each change wakes all
 * waiters, since Post, Drain and Run wait for different conditions. Post starts the thread
 * whenever it is not running.
 */
#include "download/LogMover.h"

#include <utility>

LogMover::~LogMover() {
    thread.Stop(WorkerThread::StopReason::Closing);
    thread.Join();
}

void LogMover::Post(std::function<void()> move) {
    std::unique_lock held(lock);
    changed.wait(held, [this] { return pending.size() < kMaxPending; });
    pending.push_back(std::move(move));
    if (!thread.Running()) thread.Start([this] { Run(); }, [this] { EndWhenDone(); });
    changed.notify_all();
}

void LogMover::EndWhenDone() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    changed.notify_all();
}

void LogMover::Drain() {
    std::unique_lock held(lock);
    changed.wait(held, [this] { return pending.empty() && !moving; });
}

void LogMover::Run() {
    std::unique_lock held(lock);
    for (;;) {
        changed.wait(held, [this] { return stopping || !pending.empty(); });
        if (pending.empty()) return;  // stopping, and nothing is left
        std::function<void()> move = std::move(pending.front());
        pending.pop_front();
        moving = true;
        // The lock is free while a move runs, so Post and Drain do not wait behind the disk;
        // moving stays true meanwhile so Drain cannot return early.
        held.unlock();
        changed.notify_all();  // room for a waiting Post
        move();
        held.lock();
        moving = false;
        changed.notify_all();
    }
}
