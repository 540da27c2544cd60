#pragma once
// The moves of finished rows from the queue to the log, run one after another on a thread of
// their own, so that a download slot goes on with its next row while a move's writes are synced
// to the disk (QueueRows::MoveToLog syncs twice per row).
//
// A slot posts a move and goes on. Until the move has run, its row stays in the queue in hand
// (state 4), so that a crash before then only downloads it again. A slot waits for the moves
// (Drain) before its thread ends, and before it opens a file it has just downloaded, so that an
// ended slot thread has left no move behind.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "threads/WorkerThread.h"

class LogMover {
public:
    LogMover() = default;
    // Runs the moves still pending, then ends the thread.
    ~LogMover();
    LogMover(const LogMover&) = delete;
    LogMover& operator=(const LogMover&) = delete;

    // Queues a move, starting the thread on first use. Waits while kMaxPending moves are
    // pending (the disk is far behind the slots). Any thread but the mover's.
    void Post(std::function<void()> move);
    // Returns once no move is pending or running. Any thread but the mover's.
    void Drain();

    static constexpr size_t kMaxPending = 64;

private:
    void Run();
    // The thread's stop: it runs the moves still pending, then ends.
    void EndWhenDone();

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> pending;
    bool moving = false;  // a move is running
    bool stopping = false;
    WorkerThread thread;
};
