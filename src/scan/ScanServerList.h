#pragma once
// The server indexes that the scan threads of one scan share: 0 to n - 1 of the n active
// servers, taken from the head one at a time, so that each server is scanned by the first
// thread that takes its index. Every access holds the lock given at construction (the
// application's m_scanServerLock), and the test for an empty list and the taking of its head
// are one step.
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

class ScanServerList {
public:
    ScanServerList(std::mutex& lock, size_t serverCount);

    // Takes the head: a server index; none when the list is empty.
    std::optional<int> Take();
    bool Empty() const;

private:
    std::mutex& lock;
    std::deque<int> indexes;
};
