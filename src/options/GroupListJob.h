#pragma once
// A group-list retrieval on a thread of its own, so that the page stays usable while it runs.
//
// The worker touches only its own retrieval object and the store (which locks itself); it tells
// the page of its progress and its outcome through the two sinks, with values. The sinks run on
// the worker thread: the window side carries them over to the UI thread. Stop shuts the
// worker's socket down, so a page that closes stops it and joins it at once; the destructor does
// both, so no sink runs after the job is gone.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "options/GroupListRetrieval.h"

class GroupListJob {
public:
    using DoneSink = std::function<void(const GroupListOutcome&)>;

    GroupListJob(std::shared_ptr<Groups> store, GroupListRetrieval::Connector connect);
    ~GroupListJob();
    GroupListJob(const GroupListJob&) = delete;
    GroupListJob& operator=(const GroupListJob&) = delete;

    // Starts a retrieval of `servers` (the page's list, Disabled ones are passed over), marking
    // `subscribed` again at its end. `onDone` hears the outcome once, as the worker's last act.
    // False (and nothing starts) while one runs. UI thread.
    bool Start(ServerList servers, std::vector<Group> subscribed, GroupListRetrieval::ProgressSink onProgress,
               DoneSink onDone);
    // Any thread: asks the running retrieval to end and cuts its connection short.
    void Stop();
    // Waits for the worker to end. UI thread.
    void Join();
    // True from Start until the worker has called onDone.
    bool Running() const { return running.load(); }

private:
    std::shared_ptr<Groups> store;
    GroupListRetrieval::Connector connect;
    std::mutex lock;  // guards `current`; a leaf lock
    std::shared_ptr<GroupListRetrieval> current;
    std::thread worker;
    std::atomic<bool> running{false};
};
