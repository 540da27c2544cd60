/*
 * Holds worker threads whose owners are gone and joins each one once it has ended. JoinBy takes
 * the list out under the lock and joins outside it, so the lock is never held while waiting;
 * threads that are still running go back in.
 */
#include "app/FinishingThreads.h"

#include <iterator>

FinishingThreads::~FinishingThreads() {
    std::lock_guard guard(lock);
    for (WorkerThread& each : kept) each.Join();
}

void FinishingThreads::Keep(WorkerThread thread) {
    // A deadline of now joins only the threads that have already ended.
    JoinBy(std::chrono::steady_clock::now());  // the ones that have ended meanwhile
    std::lock_guard guard(lock);
    kept.push_back(std::move(thread));
}

bool FinishingThreads::JoinBy(std::chrono::steady_clock::time_point deadline) {
    std::vector<WorkerThread> waiting;
    {
        std::lock_guard guard(lock);
        waiting.swap(kept);
    }
    std::vector<WorkerThread> left;
    for (WorkerThread& each : waiting) {
        if (!each.JoinBy(deadline)) left.push_back(std::move(each));
    }
    std::lock_guard guard(lock);
    // Threads kept while the lock was released also count as left.
    const bool none = left.empty() && kept.empty();
    std::move(left.begin(), left.end(), std::back_inserter(kept));
    return none;
}

size_t FinishingThreads::Count() const {
    std::lock_guard guard(lock);
    return kept.size();
}
