#pragma once
// A one-way stop for a worker that waits on sockets and pauses: once Stop is called, every
// wait on it returns at once. Its descriptor becomes readable at the stop, so that poll() on a
// socket can watch it too.
//
// Stop and Stopped from any thread; the waits from the worker.
#include <atomic>
#include <chrono>

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Stop();
    bool Stopped() const { return stopped.load(std::memory_order_acquire); }

    // Waits for `duration` unless stopped first. True when it ran out, false on a stop.
    bool Sleep(std::chrono::milliseconds duration) const;

    // Readable once stopped (an eventfd that is never read).
    int Fd() const { return fd; }

private:
    int fd = -1;
    std::atomic<bool> stopped{false};
};
