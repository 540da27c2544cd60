#pragma once
// The watcher thread: one at a time, it waits until every slot thread has ended and then, when a
// grab started it, runs the step after a grab (the shutdown when finished). Scans and grabs
// start it when none runs; a start that finds one running leaves it as it was started, so a
// grab made while a scan's watcher runs gets no step after it.
//
// A watcher that is about to end could miss threads started just before another start; so a
// start that finds one running asks it to look once more (TakeRewatchOrEnd) instead.
#include <functional>
#include <mutex>

#include "slots/SlotThreads.h"
#include "threads/WorkerThread.h"

class WatchThread {
public:
    WatchThread() = default;
    // Joins the thread: stop the slot threads first.
    ~WatchThread();
    WatchThread(const WatchThread&) = delete;
    WatchThread& operator=(const WatchThread&) = delete;

    // Starts `proc` on the watcher thread when none runs and returns true. When one runs, it is
    // asked to look at the slots again and false is returned. Any thread but the watcher's.
    bool Start(std::function<void()> proc);
    // Who starts the watcher: after a grab that started slot threads the step after a grab
    // follows; after a scan (or a grab that started none) never.
    enum class Starter { Scan, Grab };
    // Start with Watch over `threads`: what a scan or a grab starts. A watcher started by a grab
    // runs the step after a grab (SetAfterGrab) once the slots it watched have all ended, also
    // when they had ended before it first looked.
    bool StartWatching(SlotThreads& threads, Starter starter);
    // The step after a grab, on the watcher thread. Set once, before any start.
    void SetAfterGrab(std::function<void()> step) { afterGrab = std::move(step); }

    // The watcher's procedure: returns once no thread of `threads` is busy, having looked again
    // for every start that found it running. 0 when none was busy when it began, else 1.
    int Watch(SlotThreads& threads);

    // The watcher, when the slots are idle: true (once per start that found it running) when it
    // must look again; false when it counts as ended from now on, so that the next Start starts
    // a new one.
    bool TakeRewatchOrEnd();

    bool IsRunning() const;
    // Waits for the watcher's end. Never from the watcher itself.
    void Join();

private:
    mutable std::mutex lock;
    WorkerThread thread;
    std::function<void()> afterGrab;
    bool running = false;
    bool rewatch = false;
};
