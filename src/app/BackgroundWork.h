#pragma once
// Long work that the window starts runs here, so that the window never waits for the database:
// a scan's preparation with its retention purge, resetting or removing a group, sorting, grabbing
// or removing many rows, NZB files in and out. Jobs run one after another, in the order posted,
// on one worker thread that lives until Stop. Running them one at a time also keeps them from
// meeting: a reset never runs beside a purge of the same group.
//
// Each job names the group it changes. While a job for a group waits or runs, that group is
// busy: the article list then reads its rows from the row cache only, since a query would wait
// for the job's database lock. After every job `done` runs on the worker thread (the window's
// list refresh, through UiPort), once the job's group is no longer busy; WaitIdle waits for it.
//
// Post, Busy and Stop: any thread. WaitIdle and Join: not from a job.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "threads/WorkerThread.h"

class Group;

class BackgroundWork {
public:
    explicit BackgroundWork(std::function<void()> done = {});
    // Drops the waiting jobs and joins the worker.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Queues `job`, which changes `group` (may be null). False, and nothing queued, once stopped.
    bool Post(std::shared_ptr<Group> group, std::function<void()> job);
    // A job waits or runs.
    bool Busy() const;
    // A job for this group waits or runs.
    bool Busy(const Group* group) const;
    // True on the worker thread: a job runs on this thread.
    bool OnWorker() const;

    // Drops the jobs that wait; later posts are refused. The running job runs to its end.
    void Stop();
    // Waits until no job waits or runs, at most `limit`. True when none does.
    bool WaitIdle(std::chrono::milliseconds limit);
    // Stop, then wait for the running job's end and join the worker.
    void Join();

private:
    struct Job {
        std::shared_ptr<Group> group;
        std::function<void()> work;
    };
    void Run();
    void ReleaseGroup(const Group* group);  // the lock is held

    std::function<void()> done;
    mutable std::mutex lock;  // a leaf lock: never held while a job runs
    std::condition_variable changed;
    std::deque<Job> waiting;
    std::map<const Group*, int> busyGroups;  // jobs waiting or running, per group
    int jobsInHand = 0;                      // jobs waiting or running
    bool stopped = false;
    WorkerThread worker;
};
