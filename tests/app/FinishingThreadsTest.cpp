/*
 * FinishingThreads takes over WorkerThreads that are ending. JoinBy joins those that have ended
 * before its deadline and returns true only when none are left. The destructor waits for the rest.
 * Each Worker blocks on a promise until the test releases it, so the test decides when each thread
 * ends.
 */
#include "app/FinishingThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "threads/WorkerThread.h"

namespace {
// A thread that ends when released; `ended` is its last act.
struct Worker {
    std::promise<void> release;
    // The promise is shared so the thread's lambda owns its own reference and can set it after the
    // WorkerThread has been moved away.
    std::shared_ptr<std::promise<void>> end = std::make_shared<std::promise<void>>();
    std::shared_future<void> ended = end->get_future().share();
    WorkerThread thread;
    Worker() {
        thread.Start([released = release.get_future().share(), end = end] {
            released.wait();
            end->set_value();
        });
    }
};
}  // namespace

TEST(FinishingThreads, ThreadsAreJoinedOnceTheyHaveEnded) {
    FinishingThreads finishing;
    Worker first, second;
    finishing.Keep(std::move(first.thread));
    finishing.Keep(std::move(second.thread));
    EXPECT_EQ(finishing.Count(), 2u);
    // Neither worker has been released, so a deadline of now joins nothing.
    EXPECT_FALSE(finishing.JoinBy(std::chrono::steady_clock::now()));

    first.release.set_value();
    first.ended.wait();
    // ended is set just before the thread returns, so the 10 ms give it time to exit and be
    // joined.
    EXPECT_FALSE(finishing.JoinBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
    EXPECT_EQ(finishing.Count(), 1u) << "the ended one is joined, the other one is kept";

    second.release.set_value();
    EXPECT_TRUE(finishing.JoinBy(std::chrono::steady_clock::now() + std::chrono::minutes(1)));
    EXPECT_EQ(finishing.Count(), 0u);
}

TEST(FinishingThreads, TheDestructorWaitsForWhatIsLeft) {
    Worker worker;
    std::thread releaser;
    {
        FinishingThreads finishing;
        finishing.Keep(std::move(worker.thread));
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            worker.release.set_value();
        });
    }
    // The destructor has returned, so the worker must already have ended: a zero wait finds it
    // ready.
    EXPECT_EQ(worker.ended.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    releaser.join();
}
