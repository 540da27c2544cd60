/*
 * Runs each article fetch on a worker thread of its own and passes its status lines and final text
 * to the report, but only while that fetch's number is still the newest. Start raises the atomic
 * counter before it launches the thread. Deliver compares each event's number with that counter on
 * the fetch thread, without the lock, so events from a superseded fetch are dropped. The mutex
 * guards only the worker list, which Start, Cancel, JoinBy and Stop cancel, trim or empty.
 * Cancelled threads stay in the list until a later Start, JoinBy or Stop joins them.
 */
#include "dialogs/ArticleFetchJob.h"

#include <memory>

#include "dialogs/CancelToken.h"
#include "dialogs/ViewMessageModel.h"

namespace {
// Every fetch is told to stop: their sockets are shut down.
void CancelAll(std::list<WorkerThread>& workers) {
    // Each worker was started with a stop function that cancels its fetch's token.
    for (WorkerThread& worker : workers) worker.Stop(WorkerThread::StopReason::Cancelled);
}

// Joins the fetch threads whose fetch has ended.
void JoinEnded(std::list<WorkerThread>& workers) {
    // The current time is passed as the deadline. Entries whose call returns true are erased, and
    // the rest stay for a later join.
    std::erase_if(workers, [](WorkerThread& worker) { return worker.JoinBy(std::chrono::steady_clock::now()); });
}
}  // namespace

ArticleFetchJob::ArticleFetchJob(ArticleConnect connectTo, Report reportTo)
    : connect(std::move(connectTo)), report(std::move(reportTo)) {}

ArticleFetchJob::~ArticleFetchJob() { Stop(); }

uint64_t ArticleFetchJob::Start(ArticleRequest request, ServerListSnapshot servers, size_t firstServer) {
    std::lock_guard guard(lock);
    CancelAll(workers);
    // Fetches that have ended are joined now; cancelled ones that still run are joined later,
    // so that a new fetch never waits for an old one.
    JoinEnded(workers);
    // fetch_add returns the old value, so the first fetch gets 1 and the second gets 2. Because
    // the counter is raised before the thread starts, an event still in flight from the previous
    // fetch already fails Deliver's comparison.
    const uint64_t fetch = current.fetch_add(1) + 1;
    // The token is shared by the thread body, which reads it, and the stop function, which cancels
    // it, so it lives as long as either of them.
    auto cancel = std::make_shared<CancelToken>();
    // A null snapshot becomes an empty list, which FetchArticle ends with its error status, so the
    // thread never dereferences null.
    if (!servers) servers = std::make_shared<const ServerList>();
    workers.emplace_back().Start(
        [this, fetch, request = std::move(request), servers, firstServer, cancel] {
            Run(fetch, request, *servers, firstServer, *cancel);
        },
        [cancel] { cancel->Cancel(); });
    return fetch;
}

void ArticleFetchJob::Run(uint64_t fetch, const ArticleRequest& request, const ServerList& servers,
                          size_t firstServer, CancelToken& cancel) {
    // Every status change before the last goes out as an unfinished event with no text.
    auto status = [&](const std::string& text) { Deliver(Event{fetch, text, false, {}}); };
    FetchOutcome outcome = FetchArticle(request, servers, firstServer, connect, status, cancel);
    // A cancel sends no final event, whether FetchArticle noticed it or it arrived just after. A
    // superseded or closing fetch therefore ends silently.
    if (outcome.end == FetchOutcome::End::Cancelled || cancel.Cancelled()) return;
    const bool cut = outcome.end == FetchOutcome::End::TooLarge;
    Deliver(Event{fetch, std::move(outcome.status), true, ViewMessageModel::ShownText(outcome.text, cut)});
}

void ArticleFetchJob::Deliver(Event event) {
    // The counter is read without the lock. A Start on the UI thread may raise it between this
    // check and the report call, which is why the window compares the number as well.
    if (event.fetch == current.load() && report) report(std::move(event));
}

void ArticleFetchJob::Cancel() {
    std::lock_guard guard(lock);
    CancelAll(workers);
}

bool ArticleFetchJob::JoinBy(std::chrono::steady_clock::time_point deadline) {
    std::lock_guard guard(lock);
    bool allEnded = true;
    // The wait comes first in the && so that every worker is still waited on after one has not
    // ended.
    for (const WorkerThread& worker : workers) allEnded = worker.WaitEnded(deadline) && allEnded;
    JoinEnded(workers);
    return allEnded;
}

void ArticleFetchJob::Stop() {
    std::list<WorkerThread> stopping;
    {
        std::lock_guard guard(lock);
        CancelAll(workers);
        // The list is swapped out under the lock and joined outside it, so the joins never hold
        // the mutex.
        stopping.swap(workers);
    }
    for (WorkerThread& worker : stopping) worker.Join();
}
