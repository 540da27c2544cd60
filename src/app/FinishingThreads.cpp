#include "app/FinishingThreads.h"

#include <iterator>

FinishingThreads::~FinishingThreads() {
    std::lock_guard guard(lock);
    for (Kept& each : kept) each.thread.join();
}

void FinishingThreads::Keep(std::thread thread, std::shared_future<void> ended) {
    JoinBy(std::chrono::steady_clock::now());  // the ones that have ended meanwhile
    std::lock_guard guard(lock);
    kept.push_back({std::move(thread), std::move(ended)});
}

bool FinishingThreads::JoinBy(std::chrono::steady_clock::time_point deadline) {
    std::vector<Kept> waiting;
    {
        std::lock_guard guard(lock);
        waiting.swap(kept);
    }
    std::vector<Kept> left;
    for (Kept& each : waiting) {
        if (each.ended.wait_until(deadline) == std::future_status::ready)
            each.thread.join();  // its last act is done: the join is at once
        else
            left.push_back(std::move(each));
    }
    std::lock_guard guard(lock);
    const bool none = left.empty() && kept.empty();
    std::move(left.begin(), left.end(), std::back_inserter(kept));
    return none;
}

size_t FinishingThreads::Count() const {
    std::lock_guard guard(lock);
    return kept.size();
}
