#pragma once
// The pause of the slot threads. Threads cannot be suspended safely (one holding a lock would
// freeze everyone), so workers pass through this gate between lines, parts and attempts and wait
// there while it is closed. Never pass it while holding a lock.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class PauseGate {
public:
    // Any thread.
    void Pause();
    void Resume();
    bool IsPaused() const { return paused.load(std::memory_order_acquire); }

    // Workers: returns at once when the gate is open; otherwise waits until it opens or
    // `stopped` turns true (checked whenever Wake is called).
    void WaitWhilePaused(const std::function<bool()>& stopped);
    // Makes waiting workers check their stop condition again (stop, close).
    void Wake();
    // How many workers wait at the gate now.
    int Waiting() const { return waiting.load(std::memory_order_acquire); }

private:
    std::atomic<bool> paused{false};
    std::atomic<int> waiting{0};
    std::mutex lock;
    std::condition_variable changed;
};
