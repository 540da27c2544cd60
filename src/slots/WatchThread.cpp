#include "slots/WatchThread.h"

#include <chrono>
#include <system_error>
#include <utility>

WatchThread::~WatchThread() { Join(); }

bool WatchThread::Start(std::function<void()> proc) {
    std::lock_guard guard(lock);
    if (running) {
        rewatch = true;
        return false;
    }
    running = true;
    rewatch = false;
    // The previous watcher has ended its watch; it may still be finishing its last steps, which
    // the start waits for.
    try {
        thread.Start(std::move(proc));
    } catch (const std::system_error&) {
        running = false;
        return false;
    }
    return true;
}

bool WatchThread::StartWatching(SlotThreads& threads, Starter starter) {
    return Start([this, &threads, starter] {
        // The grab's threads may all have ended before the watcher first looks: the step after
        // the grab follows all the same.
        Watch(threads);
        if (starter == Starter::Grab && afterGrab) afterGrab();
    });
}

int WatchThread::Watch(SlotThreads& threads) {
    if (!threads.AnyBusy() && !TakeRewatchOrEnd()) return 0;
    do {
        while (!threads.WaitAllIdle(std::chrono::hours(1))) {
        }
    } while (TakeRewatchOrEnd());
    return 1;
}

bool WatchThread::TakeRewatchOrEnd() {
    std::lock_guard guard(lock);
    if (std::exchange(rewatch, false)) return true;
    running = false;
    return false;
}

bool WatchThread::IsRunning() const {
    std::lock_guard guard(lock);
    return running;
}

void WatchThread::Join() { thread.Join(); }
