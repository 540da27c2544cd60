#include "app/StoppableWork.h"

#include <utility>

#include "threads/ThreadSignalStack.h"

StoppableWork::~StoppableWork() { Join(); }

bool StoppableWork::Start(Job job) {
    std::lock_guard guard(lock);
    if (running || closed) return false;
    // The last job's thread has done its last act under this lock; it only returns now.
    if (thread.joinable()) thread.join();
    stop.store(false);
    running = true;
    thread = std::thread([this, job = std::move(job)] {
        ThreadSignalStack::Register();
        job(stop);
        std::lock_guard done(lock);
        running = false;
        ended.notify_all();
    });
    return true;
}

bool StoppableWork::Busy() const {
    std::lock_guard guard(lock);
    return running;
}

void StoppableWork::Stop() { stop.store(true); }

void StoppableWork::Close() {
    std::lock_guard guard(lock);
    closed = true;
    stop.store(true);
}

bool StoppableWork::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    return ended.wait_for(guard, limit, [this] { return !running; });
}

void StoppableWork::Join() {
    std::thread ending;
    {
        std::unique_lock guard(lock);
        closed = true;
        stop.store(true);
        ending = std::move(thread);
    }
    if (ending.joinable()) ending.join();
}
