#include "options/GroupListJob.h"

#include <utility>

#include "store/ThreadSignalStack.h"

GroupListJob::GroupListJob(std::shared_ptr<Groups> groups, GroupListRetrieval::Connector connector)
    : store(std::move(groups)), connect(std::move(connector)) {}

GroupListJob::~GroupListJob() {
    Stop();
    Join();
}

bool GroupListJob::Start(ServerList servers, std::vector<Group> subscribed,
                         GroupListRetrieval::ProgressSink onProgress, DoneSink onDone) {
    if (running.load()) return false;
    Join();  // the previous worker has said its last word; let it end
    auto retrieval = std::make_shared<GroupListRetrieval>(store, connect);
    {
        std::lock_guard guard(lock);
        current = retrieval;
    }
    running = true;
    worker = std::thread([this, retrieval, servers = std::move(servers), subscribed = std::move(subscribed),
                          onProgress = std::move(onProgress), onDone = std::move(onDone)] {
        ThreadSignalStack::Register();
        const GroupListOutcome outcome = retrieval->Run(servers, subscribed, onProgress);
        if (onDone) onDone(outcome);
        running = false;
    });
    return true;
}

void GroupListJob::Stop() {
    std::lock_guard guard(lock);
    if (current) current->Stop();
}

void GroupListJob::Join() {
    if (worker.joinable()) worker.join();
}
