#include "dialogs/ArticleFetchJob.h"

#include <algorithm>

#include "dialogs/CancelToken.h"
#include "dialogs/ViewMessageModel.h"
#include "threads/ThreadSignalStack.h"

ArticleFetchJob::ArticleFetchJob(ArticleConnect connectTo, Report reportTo)
    : connect(std::move(connectTo)), report(std::move(reportTo)) {}

ArticleFetchJob::~ArticleFetchJob() { Stop(); }

uint64_t ArticleFetchJob::Start(ArticleRequest request, ServerListSnapshot servers, size_t firstServer) {
    std::lock_guard guard(lock);
    for (Worker& worker : workers) worker.cancel->Cancel();
    // Fetches that have ended are joined now; cancelled ones that still run are joined later,
    // so that a new fetch never waits for an old one.
    std::erase_if(workers, [](Worker& worker) {
        if (!worker.done->load()) return false;
        worker.thread.join();
        return true;
    });
    const uint64_t fetch = current.fetch_add(1) + 1;
    Worker worker{{}, std::make_shared<CancelToken>(), std::make_shared<std::atomic<bool>>(false)};
    if (!servers) servers = std::make_shared<const ServerList>();
    worker.thread = std::thread([this, fetch, request = std::move(request), servers, firstServer,
                                 cancel = worker.cancel, done = worker.done] {
        ThreadSignalStack::Register();
        Run(fetch, request, *servers, firstServer, *cancel);
        {
            std::lock_guard guard(lock);
            done->store(true);
        }
        ended.notify_all();
    });
    workers.push_back(std::move(worker));
    return fetch;
}

void ArticleFetchJob::Run(uint64_t fetch, const ArticleRequest& request, const ServerList& servers,
                          size_t firstServer, CancelToken& cancel) {
    auto status = [&](const std::string& text) { Deliver(Event{fetch, text, false, {}}); };
    FetchOutcome outcome = FetchArticle(request, servers, firstServer, connect, status, cancel);
    if (outcome.end == FetchOutcome::End::Cancelled || cancel.Cancelled()) return;
    const bool cut = outcome.end == FetchOutcome::End::TooLarge;
    Deliver(Event{fetch, std::move(outcome.status), true, ViewMessageModel::ShownText(outcome.text, cut)});
}

void ArticleFetchJob::Deliver(Event event) {
    if (event.fetch == current.load() && report) report(std::move(event));
}

void ArticleFetchJob::Cancel() {
    std::lock_guard guard(lock);
    for (Worker& worker : workers) worker.cancel->Cancel();
}

bool ArticleFetchJob::JoinBy(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock);
    const bool allEnded = ended.wait_until(guard, deadline, [this] {
        return std::all_of(workers.begin(), workers.end(), [](const Worker& worker) { return worker.done->load(); });
    });
    std::erase_if(workers, [](Worker& worker) {
        if (!worker.done->load()) return false;
        worker.thread.join();  // it has set its flag: nothing of it takes the lock again
        return true;
    });
    return allEnded;
}

void ArticleFetchJob::Stop() {
    std::vector<Worker> stopping;
    {
        std::lock_guard guard(lock);
        for (Worker& worker : workers) worker.cancel->Cancel();
        stopping.swap(workers);
    }
    for (Worker& worker : stopping) worker.thread.join();
}
