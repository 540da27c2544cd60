#pragma once
// One worker thread of an owner, so that the owner says only what its thread does. The helper
// starts the thread (on an alternate signal stack of its own, see ThreadSignalStack), tells it to
// stop, waits for its end and joins it. It never touches a widget: the thread reports only
// through what its owner gives it.
//
// Order of calls: Start, then any number of Stop calls, then Join or JoinBy (a later Start joins
// the thread before it, which must have ended or be ending). The destructor joins.
//
// Threads: any thread, but Start, Join, JoinBy and the destructor never on the worker itself
// (Join and JoinBy return at once there, and the thread stays to be joined later). A Join while
// another thread joins waits until that join is done.
//
// Stop means: the reason is kept (the strongest given since Start) and the owner's stop action
// runs on the calling thread (it sets the owner's flags, shuts the thread's socket down, wakes
// its condition variables), outside the helper's lock. It does nothing while no thread runs.
// The body itself decides when it ends: a stop only asks it to.
//
// Join waits, without a time limit, until the body has returned and the thread has ended.
// JoinBy waits at most until its deadline and joins only a thread that has ended by then.
//
// The thread touches only a state it shares with the helper, never the helper itself, so its
// owner may hand the thread over to be joined later (move the helper) while it runs.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class WorkerThread {
public:
    // Why a thread was told to stop, from the weakest to the strongest.
    enum class StopReason {
        None,       // it was not
        Cancelled,  // its work is no longer wanted; the owner may start another
        Closing,    // its owner ends: no more work will follow
    };
    // Whether the thread takes an alternate signal stack of its own for the crash report.
    enum class SignalStack { Own, None };

    explicit WorkerThread(SignalStack stack = SignalStack::Own);
    // Joins the thread (see Join).
    ~WorkerThread();
    // The thread goes with the new helper (to be joined there); the one moved from is left
    // without a thread, ready for a Start.
    WorkerThread(WorkerThread&& other);
    WorkerThread& operator=(WorkerThread&&) = delete;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Joins the previous thread, then runs `body` on a new one, which counts as running from
    // now until `body` has returned. `onStop` is what Stop runs while it runs. Throws
    // std::system_error, and nothing runs, when no thread can be made.
    void Start(std::function<void()> body, std::function<void()> onStop = {});

    // While a thread runs: keeps `reason` when it is stronger than the one given before, and
    // runs the stop action.
    void Stop(StopReason reason);
    // The strongest reason given to Stop since the last Start; None when none was.
    StopReason Reason() const;

    // From Start until the body has returned.
    bool Running() const;
    // True on the worker thread itself.
    bool OnThread() const;
    // Waits at most until `deadline` for the body to return. True when no body runs.
    bool WaitEnded(std::chrono::steady_clock::time_point deadline) const;

    // Waits for the body's return and joins the thread; at once when there is none.
    void Join();
    // Waits at most until `deadline` for the body's return and joins the thread when it has
    // returned. True when no thread is left to join.
    bool JoinBy(std::chrono::steady_clock::time_point deadline);

private:
    struct State;
    // joinLock is held: joins the thread, if any, and forgets its id.
    void JoinEnded();

    SignalStack stack;
    std::shared_ptr<State> state;
};
