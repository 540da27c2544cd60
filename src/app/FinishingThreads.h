#pragma once
// Threads whose owner went before them: a worker that was told to stop and ends on its own
// (a group-list retrieval cancelled with its page), so that no window waits for it. Each is
// joined once it has ended: when the next one is handed over, by JoinBy at the close, or at the
// latest by the destructor.
//
// Keep and JoinBy: the UI thread. A kept thread touches nothing of its former owner.
#include <chrono>
#include <mutex>
#include <vector>

#include "threads/WorkerThread.h"

class FinishingThreads {
public:
    FinishingThreads() = default;
    // Waits for every kept thread.
    ~FinishingThreads();
    FinishingThreads(const FinishingThreads&) = delete;
    FinishingThreads& operator=(const FinishingThreads&) = delete;

    // Takes `thread`, running or ended.
    void Keep(WorkerThread thread);
    // Waits until every kept thread has ended, at most until `deadline`, and joins the ones that
    // have. True when none is left.
    bool JoinBy(std::chrono::steady_clock::time_point deadline);
    size_t Count() const;

private:
    mutable std::mutex lock;  // a leaf lock: guards `kept`
    std::vector<WorkerThread> kept;
};
