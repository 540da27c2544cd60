/*
 * A set of Ids under one mutex. Take removes and reports in one locked step, so only one caller
 * sees true for an Id.
 */
#include "slots/OpenAfterSet.h"

void OpenAfterSet::Add(const std::string& id) {
    std::lock_guard guard(lock);
    ids.insert(id);
}

bool OpenAfterSet::Contains(const std::string& id) const {
    std::lock_guard guard(lock);
    return ids.count(id) != 0;
}

bool OpenAfterSet::Take(const std::string& id) {
    std::lock_guard guard(lock);
    return ids.erase(id) != 0;
}
