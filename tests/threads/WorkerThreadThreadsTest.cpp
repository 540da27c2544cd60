// The worker-thread helper: a thread that runs its owner's body on a signal stack of its own, is
// told to stop through its owner's stop action, and is waited for and joined.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <utility>

#include "threads/ThreadSignalStack.h"
#include "threads/WorkerThread.h"

namespace {
using Clock = std::chrono::steady_clock;
using Reason = WorkerThread::StopReason;

// A body that waits until its release is given.
struct Gate {
    // `release` is declared before `released`, so the promise is already built when the
    // initializer takes its future.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::function<void()> Body() {
        // The body holds its own copy of the shared future rather than the Gate, so one set_value
        // on `release` frees every body made from this gate.
        return [opened = released] { opened.wait(); };
    }
};
}  // namespace

TEST(WorkerThreadThreads, TheBodyRunsOnItsOwnSignalStackUnlessToldNot) {
    // A fresh worker for each mode, joined at the end of the pass, so the two runs do not share a
    // thread.
    for (const auto stack : {WorkerThread::SignalStack::Own, WorkerThread::SignalStack::None}) {
        WorkerThread worker(stack);
        std::promise<bool> registered;
        // The body reports from its own thread, and get() blocks until it has run.
        worker.Start([&] { registered.set_value(ThreadSignalStack::Registered()); });
        EXPECT_EQ(registered.get_future().get(), stack == WorkerThread::SignalStack::Own);
        worker.Join();
    }
}

TEST(WorkerThreadThreads, RunsFromStartUntilTheBodyReturnsAndJoinWaitsForIt) {
    WorkerThread worker;
    EXPECT_FALSE(worker.Running());
    // With no thread started, JoinBy succeeds even with a deadline that has already passed.
    EXPECT_TRUE(worker.JoinBy(Clock::now()));  // nothing to join
    Gate gate;
    std::promise<bool> onThread;
    worker.Start([&, body = gate.Body()] {
        onThread.set_value(worker.OnThread());
        body();
    });
    EXPECT_TRUE(onThread.get_future().get());
    EXPECT_FALSE(worker.OnThread());
    EXPECT_TRUE(worker.Running());
    // The body is blocked on the gate, so both bounded waits run out after about 20 ms and return
    // false; the failed JoinBy leaves the thread to be joined later.
    EXPECT_FALSE(worker.WaitEnded(Clock::now() + std::chrono::milliseconds(20)));
    EXPECT_FALSE(worker.JoinBy(Clock::now() + std::chrono::milliseconds(20)));
    gate.release.set_value();
    EXPECT_TRUE(worker.JoinBy(Clock::now() + std::chrono::seconds(30)));
    EXPECT_FALSE(worker.Running());
    EXPECT_FALSE(worker.OnThread());
}

TEST(WorkerThreadThreads, StopRunsTheStopActionWhileRunningAndKeepsTheStrongestReason) {
    WorkerThread worker;
    int stops = 0;
    worker.Stop(Reason::Closing);  // nothing runs: nothing happens
    EXPECT_EQ(worker.Reason(), Reason::None);

    std::atomic<bool> stop{false};
    std::promise<Reason> seen;
    // The second lambda is the stop action, and `stops` counts how many times it runs.
    worker.Start(
        [&] {
            while (!stop.load()) std::this_thread::yield();
            seen.set_value(worker.Reason());
        },
        [&] {
            ++stops;
            stop = true;
        });
    // Both calls run the action, so `stops` ends at 2, but the body sees Closing: the later
    // Cancelled does not replace it.
    worker.Stop(Reason::Closing);
    worker.Stop(Reason::Cancelled);
    EXPECT_EQ(seen.get_future().get(), Reason::Closing);
    worker.Join();
    EXPECT_EQ(stops, 2);
    // After Join the worker no longer runs, so a further Stop runs no action and `stops` stays at
    // 2.
    worker.Stop(Reason::Cancelled);  // ended: the action does not run again
    EXPECT_EQ(stops, 2);

    // A new start begins without a reason.
    worker.Start([] {}, [&] { ++stops; });
    // Start clears the reason left over from the previous run.
    EXPECT_EQ(worker.Reason(), Reason::None);
    worker.Join();
}

TEST(WorkerThreadThreads, AStartJoinsTheThreadBefore) {
    WorkerThread worker;
    std::atomic<int> runs{0};
    // Each Start joins the previous thread before it starts the next, so all three bodies run;
    // `runs` is atomic because they run on other threads.
    for (int i = 0; i < 3; ++i) worker.Start([&] { ++runs; });
    worker.Join();
    EXPECT_EQ(runs.load(), 3);
}

TEST(WorkerThreadThreads, AMovedHelperStillJoinsItsThread) {
    Gate gate;
    std::atomic<bool> ended{false};
    WorkerThread first;
    first.Start([&, body = gate.Body()] {
        body();
        ended = true;
    });
    // The move hands over the running thread, so only `kept` reports Running.
    WorkerThread kept(std::move(first));
    EXPECT_TRUE(kept.Running());
    EXPECT_FALSE(first.Running());
    std::atomic<bool> next{false};
    // The moved-from helper holds no thread, so this Start does not wait for the gated body.
    first.Start([&] { next = true; });  // the one moved from starts anew, without waiting
    first.Join();
    EXPECT_TRUE(next.load());
    EXPECT_TRUE(kept.Running());
    gate.release.set_value();
    kept.Join();
    EXPECT_TRUE(ended.load());
}

TEST(WorkerThreadThreads, TheDestructorJoins) {
    std::atomic<bool> ended{false};
    {
        WorkerThread worker;
        worker.Start([&] {
            // The sleep keeps the body running past the end of the scope, so `ended` is true only
            // if the destructor has waited for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ended = true;
        });
    }
    EXPECT_TRUE(ended.load());
}
