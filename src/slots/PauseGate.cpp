/*
 * A paused flag that can be read without the lock, with waiters sleeping on a condition variable
 * under a mutex.
 */
#include "slots/PauseGate.h"

void PauseGate::Pause() {
    std::lock_guard guard(lock);
    paused.store(true, std::memory_order_release);
}

void PauseGate::Resume() {
    {
        std::lock_guard guard(lock);
        paused.store(false, std::memory_order_release);
    }
    changed.notify_all();
}

void PauseGate::Wake() {
    { std::lock_guard guard(lock); }
    changed.notify_all();
}

void PauseGate::WaitWhilePaused(const std::function<bool()>& stopped) {
    // The check without the lock keeps passing an open gate cheap; the wait predicate checks again
    // under the lock.
    if (!IsPaused()) return;
    std::unique_lock guard(lock);
    waiting.fetch_add(1, std::memory_order_acq_rel);
    changed.wait(guard, [&] { return !paused.load(std::memory_order_acquire) || stopped(); });
    waiting.fetch_sub(1, std::memory_order_acq_rel);
}
