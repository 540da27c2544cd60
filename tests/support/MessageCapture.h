#pragma once
// Captures what the display-free code would show in message boxes while the object lives.
#include <mutex>
#include <string>
#include <vector>

#include "store/MessageSink.h"

class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();

    std::vector<std::string> texts() const;
    size_t count() const;
    // True when some captured text starts with the prefix.
    bool contains(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex lock;
    std::vector<std::string> captured;
};
