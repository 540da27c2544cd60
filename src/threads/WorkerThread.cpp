/*
 * Runs an owner's body on a std::thread whose lambda shares only the State with the helper, so the
 * helper can be moved while the thread runs. Start fills the state under both locks, and the
 * thread clears `running` and wakes `ended` when the body returns. Stop copies the stop action
 * under the leaf lock and runs it outside that lock. Join and JoinBy join under joinLock and then
 * clear the id.
 */
#include "threads/WorkerThread.h"

#include <utility>

#include "threads/ThreadSignalStack.h"

// Lock order: joinLock before lock.
struct WorkerThread::State {
    std::mutex joinLock;  // held while the thread is made or joined; guards `thread`
    std::thread thread;
    mutable std::mutex lock;  // a leaf lock: never held while the body or the stop action runs
    mutable std::condition_variable ended;
    bool running = false;
    std::thread::id id;  // the thread's until it is joined
    StopReason reason = StopReason::None;
    std::function<void()> onStop;
};

namespace {
bool IsCalling(const std::thread& thread) { return thread.get_id() == std::this_thread::get_id(); }
}  // namespace

WorkerThread::WorkerThread(SignalStack signalStack) : stack(signalStack), state(std::make_shared<State>()) {}

WorkerThread::WorkerThread(WorkerThread&& other)
    : stack(other.stack), state(std::exchange(other.state, std::make_shared<State>())) {}

WorkerThread::~WorkerThread() { Join(); }

void WorkerThread::Start(std::function<void()> body, std::function<void()> onStop) {
    std::lock_guard joining(state->joinLock);
    if (state->thread.joinable() && !IsCalling(state->thread)) state->thread.join();
    std::lock_guard guard(state->lock);
    state->running = true;
    state->reason = StopReason::None;
    state->onStop = std::move(onStop);
    // The thread is made under the lock, so that OnThread, asked from the body, already knows it.
    try {
        // The lambda holds the State through a shared_ptr and never holds `this`, so the state
        // outlives a moved helper.
        state->thread = std::thread([shared = state, ownStack = stack == SignalStack::Own, body = std::move(body)] {
            if (ownStack) ThreadSignalStack::Register();
            body();
            {
                std::lock_guard done(shared->lock);
                shared->running = false;
            }
            shared->ended.notify_all();
        });
    } catch (...) {
        // When no thread can be made, the state is put back before the error goes on, so Running
        // stays false and Stop does nothing.
        state->running = false;
        state->onStop = {};
        throw;
    }
    state->id = state->thread.get_id();
}

void WorkerThread::Stop(StopReason reason) {
    std::function<void()> action;
    {
        std::lock_guard guard(state->lock);
        if (!state->running) return;
        // The enum's order is its strength, so Closing followed by Cancelled keeps Closing.
        if (reason > state->reason) state->reason = reason;
        action = state->onStop;
    }
    // The copied action runs after the lock is released, so it can call Running or Reason without
    // deadlocking on the non-recursive lock.
    if (action) action();
}

WorkerThread::StopReason WorkerThread::Reason() const {
    std::lock_guard guard(state->lock);
    return state->reason;
}

bool WorkerThread::Running() const {
    std::lock_guard guard(state->lock);
    return state->running;
}

bool WorkerThread::OnThread() const {
    std::lock_guard guard(state->lock);
    return state->id == std::this_thread::get_id();
}

bool WorkerThread::WaitEnded(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock guard(state->lock);
    return state->ended.wait_until(guard, deadline, [this] { return !state->running; });
}

void WorkerThread::Join() {
    if (OnThread()) return;
    std::lock_guard joining(state->joinLock);
    JoinEnded();
}

bool WorkerThread::JoinBy(std::chrono::steady_clock::time_point deadline) {
    if (OnThread() || !WaitEnded(deadline)) return false;
    std::lock_guard joining(state->joinLock);
    JoinEnded();
    return true;
}

void WorkerThread::JoinEnded() {
    if (state->thread.joinable()) state->thread.join();
    std::lock_guard guard(state->lock);
    // A cleared id makes OnThread false on every thread once the join is done.
    state->id = {};
}
