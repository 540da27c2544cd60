/*
 * Runs a GroupListRetrieval on a WorkerThread and routes its progress and outcome sinks through a
 * per-run Shared block. The block's sinkLock and deliver flag let the job silence those sinks.
 * Start creates a fresh retrieval and Shared block for each run, and Stop, Abandon and the
 * destructor act on the current ones.
 */
#include "options/GroupListJob.h"

#include <utility>

#include "app/FinishingThreads.h"

GroupListJob::GroupListJob(std::shared_ptr<Groups> groups, GroupListRetrieval::Connector connector,
                           FinishingThreads* finishingThreads)
    : store(std::move(groups)), connect(std::move(connector)), finishing(finishingThreads) {}

GroupListJob::~GroupListJob() {
    if (!finishing) {
        Stop();
        Join();
        return;
    }
    Abandon();
    LetGo();
}

// A worker that has ended is joined; one that still finishes goes to `finishing`.
void GroupListJob::LetGo() {
    // After Abandon, Running is false while the thread may still run; with no finishing set, such
    // a thread is joined here, which waits for it.
    if (finishing && worker.Running())
        finishing->Keep(std::move(worker));
    else
        worker.Join();
}

bool GroupListJob::Start(ServerList servers, std::vector<Group> subscribed,
                         GroupListRetrieval::ProgressSink onProgress, DoneSink onDone) {
    if (Running()) return false;
    LetGo();
    auto retrieval = std::make_shared<GroupListRetrieval>(store, connect);
    {
        std::lock_guard guard(lock);
        current = retrieval;
    }
    // Each run gets a new block, so an abandoned earlier worker, which keeps its own block with
    // deliver false, stays silent.
    shared = std::make_shared<Shared>();
    shared->running = true;
    // The sinks go through `state`: once the job is abandoned they are passed over.
    worker.Start([retrieval, state = shared, servers = std::move(servers), subscribed = std::move(subscribed),
                  onProgress = std::move(onProgress), onDone = std::move(onDone)] {
        const GroupListRetrieval::ProgressSink progress = [&](const GroupListProgress& p) {
            std::lock_guard guard(state->sinkLock);
            if (state->deliver && onProgress) onProgress(p);
        };
        const GroupListOutcome outcome = retrieval->Run(servers, subscribed, progress);
        std::lock_guard guard(state->sinkLock);
        if (state->deliver && onDone) onDone(outcome);
        // The flag is cleared under sinkLock after onDone, so Running stays true until the done
        // sink has returned.
        state->running = false;
    });
    return true;
}

void GroupListJob::Stop() {
    std::lock_guard guard(lock);
    if (current) current->Stop();
}

void GroupListJob::Abandon() {
    Stop();
    if (!shared) return;
    std::lock_guard guard(shared->sinkLock);  // a sink under way ends first
    shared->deliver = false;
    shared->running = false;
}

void GroupListJob::Join() { worker.Join(); }

bool GroupListJob::Running() const { return shared && shared->running.load(); }
