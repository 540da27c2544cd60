/*
 * Tests BackgroundWork. Jobs run one after another in posting order, and each job's group counts
 * as busy until the job ends. The done callback sees that group free again. Stop drops the waiting
 * jobs and refuses new posts, while Join waits for the running job. The group reference a job
 * holds is dropped once the job ends.
 */
#include "app/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include "store/Group.h"

TEST(BackgroundWorkThreads, JobsRunInOrderAndKeepTheirGroupBusy) {
    std::atomic<int> refreshes{0};
    BackgroundWork work([&] { ++refreshes; });
    auto first = std::make_shared<Group>();
    auto second = std::make_shared<Group>();
    EXPECT_FALSE(work.Busy());
    std::promise<void> release;
    std::vector<int> order;  // written by the worker only, read after WaitIdle
    // The first job blocks until release, so the two later jobs queue behind it and both groups
    // count as busy.
    work.Post(first, [&, held = release.get_future().share()] {
        held.wait();
        order.push_back(1);
    });
    work.Post(second, [&] { order.push_back(2); });
    work.Post(first, [&] { order.push_back(3); });
    EXPECT_TRUE(work.Busy());
    EXPECT_TRUE(work.Busy(first.get()));
    EXPECT_TRUE(work.Busy(second.get()));
    EXPECT_FALSE(work.Busy(nullptr));
    // While the first job is held, the work cannot go idle, so a short WaitIdle returns false.
    EXPECT_FALSE(work.WaitIdle(std::chrono::milliseconds(10)));
    release.set_value();
    ASSERT_TRUE(work.WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(refreshes.load(), 3);  // a refresh after every job
    EXPECT_FALSE(work.Busy(first.get()));
}

TEST(BackgroundWorkThreads, StopDropsTheWaitingJobsAndJoinWaitsForTheRunningOne) {
    BackgroundWork work;
    std::promise<void> started, release;
    std::atomic<bool> firstDone{false}, secondRan{false};
    work.Post(nullptr, [&, held = release.get_future().share()] {
        started.set_value();
        held.wait();
        firstDone = true;
    });
    work.Post(nullptr, [&] { secondRan = true; });
    started.get_future().wait();
    work.Stop();
    EXPECT_FALSE(work.Post(nullptr, [&] { secondRan = true; }));  // refused once stopped
    EXPECT_TRUE(work.Busy());  // the running job
    // Join blocks the test thread, so the held job is released from another thread.
    std::thread releaser([&] { release.set_value(); });
    work.Join();
    releaser.join();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(work.Busy());
}

TEST(BackgroundWorkThreads, TheLastHoldOnAGroupMayBeTheJobs) {
    BackgroundWork work;
    auto group = std::make_shared<Group>();
    std::weak_ptr<Group> watched = group;
    std::atomic<bool> onWorker{false};
    // The group is moved into Post, so the job's copy is its only owner; the expired watcher shows
    // that copy is gone after the job.
    work.Post(std::move(group), [&] { onWorker = work.OnWorker(); });
    ASSERT_TRUE(work.WaitIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(work.OnWorker());
    EXPECT_TRUE(watched.expired());
}

// The refresh that `done` asks for reads the group anew: the group is no longer busy then.
TEST(BackgroundWorkThreads, DoneRunsOnceTheJobsGroupIsFree) {
    auto group = std::make_shared<Group>();
    std::vector<bool> busyInDone;  // written by the worker only, read after WaitIdle
    // The done callback needs the work object, which exists only after construction, so it reads
    // it through this pointer, set just after.
    BackgroundWork* running = nullptr;
    BackgroundWork work([&] { busyInDone.push_back(running->Busy(group.get())); });
    running = &work;
    work.Post(group, [] {});
    ASSERT_TRUE(work.WaitIdle(std::chrono::seconds(10)));  // waits for `done` too
    EXPECT_EQ(busyInDone, std::vector<bool>{false});
}
