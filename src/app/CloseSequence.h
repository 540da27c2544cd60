#pragma once
// What closing the main window does, in order, with every step injected so that the order can
// be checked with fake workers:
//   1. when tasks run (and the close may be refused), ask; anything but yes keeps the window;
//   1a. stop taking files from later starts, and import the ones taken already;
//   2. open the pause gate, so that paused workers can see the stop;
//   3. stop every slot (running flag off, stop flags on), with SocketsGracefully off so that the
//      connections closed now send no QUIT; unless the user confirmed the stop in step 1, the
//      rows the slots have in hand stay queued for the next start (a signal, the session's end);
//   4. shut the slots' sockets down, which cuts blocking reads short;
//   5. answer every pending question with No;
//   6. wait for the worker threads, all of them together at most kJoinCap;
//   7. put the user's SocketsGracefully back, clear the log when ClearLogOnExit is set, record
//      the window's placement and sizes, save the settings and close the databases.
// A thread still running after the wait keeps its state: the log is then not cleared and the
// databases are not closed, and the caller ends the process without tearing anything down.
//
// Runs on the UI thread only (a worker that wants the window closed asks the UI thread through
// UiPort::requestClose). An empty step is skipped.
#include <chrono>
#include <functional>
#include <string>

class CloseSequence {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kJoinCap{10000};

    struct Steps {
        std::function<bool()> anyTaskRunning;
        std::function<bool()> confirmClose;  // "There are still tasks,\nare you Sure?"; true = go on
        std::function<void()> stopHandOvers;
        std::function<void()> openPauseGate;
        // `keepRowsInHand`: the user did not confirm the stop; the rows in hand are not logged
        // but wait in the queue for the next start, as after a crash.
        std::function<void(bool keepRowsInHand)> stopSlots;
        std::function<void()> shutDownSockets;
        std::function<void()> answerPendingQuestions;
        // True when every worker thread has ended by the deadline.
        std::function<bool(Clock::time_point deadline)> joinThreads;
        std::function<bool()> clearLogOnExit;
        std::function<void(const std::string& text)> setStatusText;
        std::function<void()> clearLog;
        std::function<void()> rememberWindow;
        std::function<void()> saveSettings;
        std::function<void()> closeDatabases;
        std::function<Clock::time_point()> now;  // empty: the steady clock
    };

    enum class Outcome {
        Cancelled,                 // the user kept the window open
        Closed,                    // everything stopped, saved and closed
        ClosedWithThreadsRunning,  // saved, but a worker outlived the wait: end the process now
    };

    explicit CloseSequence(Steps steps);

    // `mayCancel` is false when the desktop ends the session and the close cannot be refused.
    // Once the window is closing, a second call does nothing and returns the first outcome.
    // The question's box runs an event loop, so Run can be called again while it is open: such a
    // call that may be cancelled leaves the decision to the open question (Cancelled); one that
    // may not runs the close, and the open question's call then returns its outcome.
    Outcome Run(bool mayCancel);

    // True while the question is on screen: a Run that returns meanwhile is nested inside the
    // first, which is still waiting for the box (the window must stay until that one returns).
    bool Asking() const { return asking; }

private:
    Clock::time_point Now() const;

    Steps steps;
    bool asking = false;
    bool done = false;
    Outcome outcome = Outcome::Cancelled;
};
