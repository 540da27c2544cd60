#pragma once
// The fetching thread of the Read Message window. Each Start runs one fetch (FetchArticle) on a
// thread of its own and numbers it; a newer Start cancels the fetch before it (its socket is
// shut down) and that fetch's events are dropped. Events carry copies: the window keeps the
// number Start returned and ignores an event with any other number (one may still be on its
// way when the next Start returns).
//
// Threads: Start, Current, Cancel, JoinBy and Stop on the UI thread; the report is called on
// fetch threads. Stop (and the destructor) cancels every fetch and joins its thread; after it
// returns the report is not called again. The window's close does the same in two steps: Cancel
// with the other sockets, JoinBy with the other threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "dialogs/ArticleFetch.h"
#include "threads/WorkerThread.h"

class ArticleFetchJob {
public:
    struct Event {
        uint64_t fetch = 0;    // the number Start returned
        std::string status;    // the status line
        bool finished = false; // the fetch's last event
        std::string text;      // finished only: the article as shown (ViewMessageModel), possibly empty
    };
    using Report = std::function<void(Event event)>;

    ArticleFetchJob(ArticleConnect connect, Report report);
    ~ArticleFetchJob();
    ArticleFetchJob(const ArticleFetchJob&) = delete;
    ArticleFetchJob& operator=(const ArticleFetchJob&) = delete;

    // Starts fetching `request` from the servers in `servers` (each tried once, from
    // `firstServer` on). Returns the fetch's number (1, 2, ...).
    uint64_t Start(ArticleRequest request, ServerListSnapshot servers, size_t firstServer);
    uint64_t Current() const { return current.load(); }
    // Cancels every fetch (their sockets are shut down) without waiting for them.
    void Cancel();
    // Waits for every fetch thread to end, at most until `deadline`, and joins the ones that
    // have. True when none is left.
    bool JoinBy(std::chrono::steady_clock::time_point deadline);
    void Stop();

private:
    void Run(uint64_t fetch, const ArticleRequest& request, const ServerList& servers, size_t firstServer,
             CancelToken& cancel);
    void Deliver(Event event);

    const ArticleConnect connect;
    const Report report;
    std::atomic<uint64_t> current{0};
    std::mutex lock;  // guards workers; a fetch thread never takes it
    std::list<WorkerThread> workers;  // one per fetch not yet joined
};
