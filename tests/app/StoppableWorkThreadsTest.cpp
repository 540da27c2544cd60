// One job at a time on a thread of its own, ended by its stop flag: a job that runs refuses a
// second, Stop ends it, the next job starts with its flag clear, and nothing starts once closed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "app/StoppableWork.h"

using namespace std::chrono_literals;

TEST(StoppableWorkThreads, OneJobAtATimeUntilItsStopFlag) {
    StoppableWork work;
    std::promise<void> started;
    ASSERT_TRUE(work.Start([&](const std::atomic<bool>& stop) {
        started.set_value();
        while (!stop.load()) std::this_thread::sleep_for(1ms);
    }));
    started.get_future().wait();
    EXPECT_TRUE(work.Busy());
    EXPECT_FALSE(work.Start([](const std::atomic<bool>&) {}));
    EXPECT_FALSE(work.WaitIdle(20ms));

    work.Stop();
    EXPECT_TRUE(work.WaitIdle(10s));
    EXPECT_FALSE(work.Busy());

    std::promise<bool> stoppedAtStart;
    ASSERT_TRUE(work.Start([&](const std::atomic<bool>& stop) { stoppedAtStart.set_value(stop.load()); }));
    EXPECT_FALSE(stoppedAtStart.get_future().get());

    work.Close();
    EXPECT_FALSE(work.Start([](const std::atomic<bool>&) {}));
    work.Join();
    EXPECT_FALSE(work.Busy());
}
