#pragma once
// The news servers page's Check on a worker, so that the page never waits for the resolver.
//
// The job checks its own copy of the list (CheckServers) and reports the outcome once through
// the sink, on the worker thread; the window carries it over to the UI thread. Each look-up runs
// on a helper thread of its own (AwaitHelper), so Stop ends the job at once even while the
// resolver is waiting for a name server: a page that closes stops the job and joins it without
// waiting for the network. A look-up still running then ends on its own and is dropped.
#include <functional>
#include <vector>

#include "options/CheckServers.h"
#include "threads/WorkerThread.h"

class ServerCheckJob {
public:
    using DoneSink = std::function<void(const ServerCheckResult&)>;

    // `resolve` runs on helper threads and must own what it touches.
    explicit ServerCheckJob(HostResolver resolve = ResolveHostAddresses);
    // Stops and joins.
    ~ServerCheckJob();
    ServerCheckJob(const ServerCheckJob&) = delete;
    ServerCheckJob& operator=(const ServerCheckJob&) = delete;

    // Starts checking `servers`. `onDone` hears the result once, unless the job is stopped
    // first. False (and nothing starts) while a check runs. UI thread.
    bool Start(std::vector<Newsserver> servers, DoneSink onDone);
    // Any thread: the running check ends without a result.
    void Stop();
    // Waits for the worker to end. UI thread.
    void Join();
    // True from Start until the worker has ended its check.
    bool Running() const { return worker.Running(); }

private:
    HostResolver resolve;
    WorkerThread worker{WorkerThread::SignalStack::None};
};
