/*
 * Wraps one WorkerThread with a stop flag, which Start clears and the thread's stop hook sets. A
 * closed flag, set by Close under the lock, makes every later Start fail.
 */
#include "app/StoppableWork.h"

#include <utility>

StoppableWork::~StoppableWork() { Join(); }

bool StoppableWork::Start(Job job) {
    std::lock_guard guard(lock);
    if (thread.Running() || closed) return false;
    stop.store(false);
    thread.Start([this, job = std::move(job)] { job(stop); }, [this] { stop.store(true); });
    return true;
}

bool StoppableWork::Busy() const { return thread.Running(); }

void StoppableWork::Stop() { thread.Stop(WorkerThread::StopReason::Cancelled); }

void StoppableWork::Close() {
    std::lock_guard guard(lock);
    closed = true;
    thread.Stop(WorkerThread::StopReason::Closing);
}

bool StoppableWork::WaitIdle(std::chrono::milliseconds limit) {
    return thread.WaitEnded(std::chrono::steady_clock::now() + limit);
}

void StoppableWork::Join() {
    Close();
    thread.Join();
}
