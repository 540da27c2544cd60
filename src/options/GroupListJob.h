#pragma once
// A group-list retrieval on a thread of its own, so that the page stays usable while it runs.
//
// The worker touches only its own retrieval object, the store (which locks itself) and a small
// state it shares with the job; it tells the page of its progress and its outcome through the
// two sinks, with values. The sinks run on the worker thread: the window side carries them over
// to the UI thread.
//
// Ending it: Stop asks the worker to end and shuts its socket down; Join waits for it (the page's
// OK, which needs the subscriptions marked again). Abandon (the page's Cancel) stops it and
// returns at once: once it has returned no sink is called again, and the worker finishes its
// last steps (marking the subscriptions, committing the list) on its own. The destructor
// abandons a running worker and hands it to `finishing`, to be joined later; without one it
// stops the worker and joins it (its outcome is still heard).
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "options/GroupListRetrieval.h"
#include "threads/WorkerThread.h"

class FinishingThreads;

class GroupListJob {
public:
    using DoneSink = std::function<void(const GroupListOutcome&)>;

    GroupListJob(std::shared_ptr<Groups> store, GroupListRetrieval::Connector connect,
                 FinishingThreads* finishing = nullptr);
    ~GroupListJob();
    GroupListJob(const GroupListJob&) = delete;
    GroupListJob& operator=(const GroupListJob&) = delete;

    // Starts a retrieval of `servers` (the page's list, Disabled ones are passed over), marking
    // `subscribed` again at its end. `onDone` hears the outcome once, as the worker's last act
    // (not after Abandon). False (and nothing starts) while one runs. UI thread.
    bool Start(ServerList servers, std::vector<Group> subscribed, GroupListRetrieval::ProgressSink onProgress,
               DoneSink onDone);
    // Any thread: asks the running retrieval to end and cuts its connection short.
    void Stop();
    // Stops the running retrieval without waiting for it; its sinks are silent from now on.
    // UI thread.
    void Abandon();
    // Waits for the worker to end. UI thread.
    void Join();
    // True from Start until the worker has ended its retrieval.
    bool Running() const;

private:
    // What the worker shares with the job: it may outlive the job.
    struct Shared {
        std::mutex sinkLock;  // held while a sink runs; a leaf lock
        bool deliver = true;  // false once abandoned
        std::atomic<bool> running{false};
    };

    void LetGo();

    std::shared_ptr<Groups> store;
    GroupListRetrieval::Connector connect;
    FinishingThreads* finishing;
    std::mutex lock;  // guards `current`; a leaf lock
    std::shared_ptr<GroupListRetrieval> current;
    std::shared_ptr<Shared> shared;
    WorkerThread worker;
};
