#pragma once
// One long job at a time on a thread of its own, which can be told to stop: the Find/Filter
// search runs here, beside the background work (BackgroundWork), so that a search over a long
// list never holds up an NZB import, a scan's start or a queue command, and Stop, Cancel and the
// close end it at once. The job gets the stop flag and tests it between its steps; it should end
// within a moment of Stop.
//
// Start, Busy, Stop and Close: any thread. WaitIdle and Join: not from the job.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

#include "threads/WorkerThread.h"

class StoppableWork {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;

    StoppableWork() = default;
    // Closes, then joins the running job.
    ~StoppableWork();
    StoppableWork(const StoppableWork&) = delete;
    StoppableWork& operator=(const StoppableWork&) = delete;

    // Starts `job` on a new thread, its stop flag clear. False, and nothing started, while a job
    // runs or once closed.
    bool Start(Job job);
    // A job runs.
    bool Busy() const;
    // Tells the running job to stop (if one runs).
    void Stop();
    // Stop, and refuse later starts: the program is closing.
    void Close();
    // Waits until no job runs, at most `limit`. True when none does.
    bool WaitIdle(std::chrono::milliseconds limit);
    // Close, then wait for the running job's end and join its thread.
    void Join();

private:
    std::mutex lock;  // a leaf lock: never held while the job runs; makes Start and Close one step each
    std::atomic<bool> stop{false};
    bool closed = false;
    WorkerThread thread;
};
