#pragma once
// The Ids of attachments grabbed with Grab And Open. The window adds to it; download threads
// test and remove. Any thread; each call is one locked step.
#include <mutex>
#include <set>
#include <string>

class OpenAfterSet {
public:
    void Add(const std::string& id);
    bool Contains(const std::string& id) const;
    // Removes the Id; true when it was there.
    bool Take(const std::string& id);

private:
    mutable std::mutex lock;
    std::set<std::string> ids;
};
