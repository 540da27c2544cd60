#include "slots/WatchThread.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "threads/ThreadSignalStack.h"

WatchThread::~WatchThread() { Join(); }

bool WatchThread::Start(std::function<void()> proc) {
    std::lock_guard guard(lock);
    if (running) {
        rewatch = true;
        return false;
    }
    // The previous watcher has ended its watch; it may still be finishing its last steps.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    running = true;
    rewatch = false;
    try {
        thread = std::thread([proc = std::move(proc)] {
            ThreadSignalStack::Register();
            proc();
        });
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

void WatchThread::Join() {
    std::thread ending;
    {
        std::lock_guard guard(lock);
        if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) return;
        ending = std::move(thread);
    }
    ending.join();
}
