/*
 * Hands out server indexes in ascending order, one per call, under the lock it shares with its
 * caller.
 */
#include "scan/ScanServerList.h"

// A count of 3 queues 0, 1, 2.
ScanServerList::ScanServerList(std::mutex& serverLock, size_t serverCount) : lock(serverLock) {
    for (size_t i = 0; i < serverCount; ++i) indexes.push_back(static_cast<int>(i));
}

std::optional<int> ScanServerList::Take() {
    std::lock_guard guard(lock);
    if (indexes.empty()) return std::nullopt;
    const int index = indexes.front();
    indexes.pop_front();
    return index;
}

bool ScanServerList::Empty() const {
    std::lock_guard guard(lock);
    return indexes.empty();
}
