#include "app/BackgroundWork.h"

#include <utility>

BackgroundWork::BackgroundWork(std::function<void()> whenDone) : done(std::move(whenDone)) {}

BackgroundWork::~BackgroundWork() { Join(); }

bool BackgroundWork::Post(std::shared_ptr<Group> group, std::function<void()> job) {
    std::lock_guard guard(lock);
    if (stopped) return false;
    ++busyGroups[group.get()];
    ++jobsInHand;
    waiting.push_back({std::move(group), std::move(job)});
    if (!worker.Running()) worker.Start([this] { Run(); });
    changed.notify_all();
    return true;
}

bool BackgroundWork::Busy() const {
    std::lock_guard guard(lock);
    return jobsInHand > 0;
}

bool BackgroundWork::Busy(const Group* group) const {
    std::lock_guard guard(lock);
    return busyGroups.count(group) != 0;
}

bool BackgroundWork::OnWorker() const { return worker.OnThread(); }

void BackgroundWork::ReleaseGroup(const Group* group) {
    if (--busyGroups[group] == 0) busyGroups.erase(group);
}

void BackgroundWork::Run() {
    std::unique_lock guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return stopped || !waiting.empty(); });
        if (waiting.empty()) return;  // stopped
        Job job = std::move(waiting.front());
        waiting.pop_front();
        guard.unlock();
        job.work();
        // The job and its group go outside the lock: this may be the last hold on the group.
        const Group* key = job.group.get();
        job = {};
        // The group is free before `done` runs, so that the refresh it asks for reads the
        // group's rows anew; the job counts as in hand until `done` has run (WaitIdle).
        guard.lock();
        ReleaseGroup(key);
        guard.unlock();
        if (done) done();
        guard.lock();
        --jobsInHand;
        changed.notify_all();
    }
}

void BackgroundWork::Stop() {
    std::deque<Job> dropped;
    {
        std::lock_guard guard(lock);
        stopped = true;
        dropped.swap(waiting);
        for (const Job& job : dropped) ReleaseGroup(job.group.get());
        jobsInHand -= static_cast<int>(dropped.size());
        changed.notify_all();
    }
}

bool BackgroundWork::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, limit, [this] { return jobsInHand == 0; });
}

void BackgroundWork::Join() {
    Stop();
    worker.Join();
}
