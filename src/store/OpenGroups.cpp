/*
 * A std::map from group name to shared Group pointer, behind one mutex. Every method holds the
 * lock for its whole body. Find and All hand out copies of the pointers, so callers keep the
 * groups alive after the lock is released.
 */
#include "store/OpenGroups.h"

#include "store/Group.h"

void OpenGroupsMap::Put(const std::string& name, std::shared_ptr<Group> group) {
    std::lock_guard guard(lock);
    groups[name] = std::move(group);
}

std::shared_ptr<Group> OpenGroupsMap::Find(const std::string& name) const {
    std::lock_guard guard(lock);
    auto found = groups.find(name);
    return found == groups.end() ? nullptr : found->second;
}

void OpenGroupsMap::Remove(const std::string& name) {
    std::lock_guard guard(lock);
    groups.erase(name);
}

void OpenGroupsMap::RemoveIfSame(const std::string& name, const std::shared_ptr<Group>& group) {
    std::lock_guard guard(lock);
    // Compares pointer identity, not the name alone.
    if (auto found = groups.find(name); found != groups.end() && found->second == group) groups.erase(found);
}

std::vector<std::shared_ptr<Group>> OpenGroupsMap::All() const {
    std::lock_guard guard(lock);
    std::vector<std::shared_ptr<Group>> all;
    for (const auto& [name, group] : groups) all.push_back(group);
    return all;
}

void OpenGroupsMap::Clear() {
    std::lock_guard guard(lock);
    groups.clear();
}

OpenGroupsMap& OpenGroups() {
    // A function-local static, built on the first call; C++ makes its initialisation thread-safe.
    static OpenGroupsMap map;
    return map;
}
