#pragma once
// The map of open groups: group name -> the Group last opened under that name. Group::Open
// enters each group it opens; closing the program closes every entry; removing a group deletes
// its entry. Safe to use from any thread.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Group;

class OpenGroupsMap {
public:
    void Put(const std::string& name, std::shared_ptr<Group> group);
    std::shared_ptr<Group> Find(const std::string& name) const;
    void Remove(const std::string& name);
    // Removes the entry only while it is this group: a group opened again under the name since
    // keeps its entry.
    void RemoveIfSame(const std::string& name, const std::shared_ptr<Group>& group);
    std::vector<std::shared_ptr<Group>> All() const;
    void Clear();

private:
    mutable std::mutex lock;  // a leaf lock
    std::map<std::string, std::shared_ptr<Group>> groups;
};

OpenGroupsMap& OpenGroups();
