#pragma once
// A slot's progress bar as two numbers: the worker sets the range and moves the position, and
// the window reads both as a snapshot on its timer. Each slot's pair sits on its own cache line.
#include <atomic>
#include <cstdint>

struct alignas(64) SlotProgress {
    std::atomic<int64_t> range{0};
    std::atomic<int64_t> position{0};

    // A new piece of work: range 0..newRange, position 0.
    void Start(int64_t newRange) {
        range.store(newRange, std::memory_order_relaxed);
        position.store(0, std::memory_order_relaxed);
    }
    void Step() { position.fetch_add(1, std::memory_order_relaxed); }
    void Clear() { position.store(0, std::memory_order_relaxed); }
};
