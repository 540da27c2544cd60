#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "slots/RunState.h"
#include "slots/SlotThreads.h"

namespace {
using namespace std::chrono_literals;

// A thread that ends at once must leave its slot free: its entry is made before it starts and
// cleared by itself as its last act.
TEST(SlotRegistryThreads, ThreadThatEndsAtOnceLeavesItsSlotFree) {
    SlotThreads threads;
    std::atomic<int> runs{0};
    for (int round = 0; round < 200; ++round) {
        const int slot = round % kSlotCount;
        ASSERT_TRUE(threads.Start(slot, [&] { ++runs; }));
        ASSERT_TRUE(threads.WaitAllIdle(60s));
        EXPECT_FALSE(threads.IsBusy(slot));
    }
    threads.JoinAll();
    EXPECT_EQ(runs.load(), 200);
}

TEST(SlotRegistryThreads, BusySlotTakesNoSecondThread) {
    SlotThreads threads;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(threads.Start(3, [released] { released.wait(); }));
    EXPECT_TRUE(threads.IsBusy(3));
    EXPECT_TRUE(threads.AnyBusy());
    EXPECT_FALSE(threads.Start(3, [] {}));
    EXPECT_FALSE(threads.Start(kSlotCount, [] {}));
    EXPECT_FALSE(threads.Start(-1, [] {}));
    EXPECT_TRUE(threads.Start(4, [] {}));
    release.set_value();
    ASSERT_TRUE(threads.WaitAllIdle(60s));
    EXPECT_FALSE(threads.AnyBusy());
    EXPECT_TRUE(threads.Start(3, [] {}));
}

// A slot thread may start threads on the other slots (a download starting the idle slots).
TEST(SlotRegistryThreads, ThreadsStartedFromSlotThreads) {
    SlotThreads threads;
    std::atomic<int> started{0};
    ASSERT_TRUE(threads.Start(0, [&] {
        for (int slot = 1; slot < kSlotCount; ++slot)
            if (threads.Start(slot, [&] { ++started; })) ++started;
    }));
    ASSERT_TRUE(threads.WaitAllIdle(60s));
    threads.JoinAll();
    EXPECT_EQ(started.load(), 2 * (kSlotCount - 1));
}

// The UI thread joins everything while a worker (a scan task, Autograb) starts slot threads:
// every thread is joined exactly once (a second join would end the program).
TEST(SlotRegistryThreads, JoinAllWhileAnotherThreadStartsJoinsEachThreadOnce) {
    SlotThreads threads;
    std::atomic<int> started{0}, ran{0};
    std::atomic<bool> done{false};
    std::thread starter([&] {
        for (int round = 0; round < 20000; ++round)
            if (threads.Start(round % kSlotCount, [&] { ++ran; })) ++started;
        done = true;
    });
    while (!done) threads.JoinAll();
    starter.join();
    threads.JoinAll();
    EXPECT_EQ(ran.load(), started.load());
}

// A waiter holds on to the threads it waits for: one that ended before the wait, and whose slot
// already runs another thread, counts as ended; the newer thread is not waited for.
TEST(SlotRegistryThreads, WaitEndedHoldsTheThreadsItWasGiven) {
    SlotThreads threads;
    std::promise<void> releaseFirst, releaseSecond;
    std::shared_future<void> first = releaseFirst.get_future().share(), second = releaseSecond.get_future().share();
    SlotThreads::Handle started;
    ASSERT_TRUE(threads.Start(0, [first] { first.wait(); }, &started));
    ASSERT_TRUE(threads.Start(1, [] {}));
    ASSERT_TRUE(started);
    const std::vector<SlotThreads::Handle> held = threads.Running();
    EXPECT_GE(held.size(), 1u);
    releaseFirst.set_value();
    ASSERT_TRUE(threads.WaitAllIdle(60s));
    ASSERT_TRUE(threads.Start(0, [second] { second.wait(); }));

    auto waited = std::async(std::launch::async, [&] {
        threads.WaitEnded(held);
        threads.WaitEnded({started, SlotThreads::Handle()});
    });
    EXPECT_EQ(waited.wait_for(60s), std::future_status::ready) << "waited for a thread it did not hold";
    EXPECT_TRUE(threads.IsBusy(0));
    releaseSecond.set_value();
    threads.JoinAll();
}

// Work handed to a busy slot runs on that slot's thread once its own work is over, the slot busy
// all along; the latest work handed in is the one that runs. An idle slot starts a thread.
TEST(SlotRegistryThreads, WorkForABusySlotFollowsOnItsThread) {
    SlotThreads threads;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id first, followed;
    std::atomic<int> replaced{0};
    SlotThreads::Handle held;
    ASSERT_TRUE(threads.Start(2, [&, released] {
        first = std::this_thread::get_id();
        released.wait();
    }, &held));
    EXPECT_FALSE(threads.StartOrFollow(2, [&] { ++replaced; }));
    EXPECT_FALSE(threads.StartOrFollow(2, [&] { followed = std::this_thread::get_id(); }));
    EXPECT_FALSE(threads.StartOrFollow(kSlotCount, [] {}));
    release.set_value();
    threads.WaitEnded({held});  // the thread ends only after the work that followed
    EXPECT_FALSE(threads.IsBusy(2));
    EXPECT_EQ(followed, first);
    EXPECT_EQ(replaced.load(), 0);

    std::atomic<bool> ran{false};
    EXPECT_TRUE(threads.StartOrFollow(2, [&] { ran = true; }));
    ASSERT_TRUE(threads.WaitAllIdle(60s));
    EXPECT_TRUE(ran.load());
    threads.JoinAll();
}

// Work handed in while the slot's thread is ending is never lost: that thread takes it, or has
// freed the slot, and the work starts a thread of its own.
TEST(SlotRegistryThreads, WorkHandedInWhileTheThreadEndsIsNeverLost) {
    SlotThreads threads;
    constexpr int kRounds = 2000;
    std::atomic<int> lastRan{-1};
    for (int round = 0; round < kRounds; ++round) {
        threads.StartOrFollow(0, [&lastRan, round] {
            for (int seen = lastRan.load(); seen < round && !lastRan.compare_exchange_weak(seen, round);) {
            }
        });
    }
    ASSERT_TRUE(threads.WaitAllIdle(60s));
    threads.JoinAll();
    EXPECT_EQ(lastRan.load(), kRounds - 1);
}

class RunStateThreads : public testing::Test {
protected:
    RunStateThreads() {
        state.m_running = 1;
        state.m_slotEnabled[2] = 1;
    }
    RunState state;
};

// Without a hook the waits are real; a stop must end them at once (the test would hang for a
// minute otherwise, never pass by luck).
TEST_F(RunStateThreads, StopWakesAWait) {
    std::atomic<bool> waited{false};
    ASSERT_TRUE(state.m_slotThreads.Start(2, [&] {
        state.Wait(2, 60000);
        waited = true;
    }));
    std::this_thread::sleep_for(10ms);  // let it start waiting; the result does not depend on it
    state.RequestStop(2);
    ASSERT_TRUE(state.m_slotThreads.WaitAllIdle(30s));
    EXPECT_TRUE(waited.load());
}

TEST_F(RunStateThreads, PauseGateHoldsUntilResumeOrStop) {
    state.m_paused.Pause();
    std::atomic<int> passed{0};
    ASSERT_TRUE(state.m_slotThreads.Start(2, [&] {
        state.WaitWhilePaused(2);
        ++passed;
    }));
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(passed.load(), 0);
    state.m_paused.Resume();
    ASSERT_TRUE(state.m_slotThreads.WaitAllIdle(30s));
    EXPECT_EQ(passed.load(), 1);

    state.m_paused.Pause();
    ASSERT_TRUE(state.m_slotThreads.Start(2, [&] {
        state.WaitWhilePaused(2);
        ++passed;
    }));
    state.StopAll();  // a stop lets paused workers go so that they can end
    ASSERT_TRUE(state.m_slotThreads.WaitAllIdle(30s));
    EXPECT_EQ(passed.load(), 2);
    EXPECT_TRUE(state.m_paused.IsPaused());
}

// A worker that wrote its own status after the pause had written "Paused..." on its slot shows
// the pause while it waits at the gate, and its own text once it goes on.
TEST_F(RunStateThreads, AWorkerWaitingAtThePauseShowsItAndThenItsOwnText) {
    state.m_paused.Pause();
    state.m_slotText[2].Set("news:\"a.bin\" (2/40)");
    ASSERT_TRUE(state.m_slotThreads.Start(2, [&] { state.WaitWhilePaused(2); }));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (state.m_paused.Waiting() < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(state.m_paused.Waiting(), 1);
    EXPECT_EQ(state.m_slotText[2].Get(), kSlotPausedText);
    state.m_paused.Resume();
    ASSERT_TRUE(state.m_slotThreads.WaitAllIdle(30s));
    EXPECT_EQ(state.m_slotText[2].Get(), "news:\"a.bin\" (2/40)");
}

// A slot waiting for a file another slot writes goes on once that file is closed, and a stop
// ends its wait at once (the test would hang otherwise, never pass by luck).
TEST_F(RunStateThreads, AWaitForAFileEndsWhenItIsClosedOrTheSlotStops) {
    FilesBeingWritten& files = state.m_filesBeingWritten;
    auto writer = files.TryTake("/downloads/same.bin");
    ASSERT_TRUE(writer);
    EXPECT_FALSE(files.TryTake("/downloads/same.bin"));
    std::atomic<int> free{-1};
    auto waitOnSlot2 = [&] {
        return state.m_slotThreads.Start(2, [&] {
            free = files.WaitUntilFree("/downloads/same.bin", [&] { return state.SlotStopped(2); }) ? 1 : 0;
        });
    };
    ASSERT_TRUE(waitOnSlot2());
    while (files.Waiting() == 0) std::this_thread::yield();
    writer = {};  // closed
    ASSERT_TRUE(state.m_slotThreads.WaitAllIdle(30s));
    EXPECT_EQ(free.load(), 1);

    writer = files.TryTake("/downloads/same.bin");
    ASSERT_TRUE(waitOnSlot2());
    while (files.Waiting() == 0) std::this_thread::yield();
    state.RequestStop(2);
    ASSERT_TRUE(state.m_slotThreads.WaitAllIdle(30s));
    EXPECT_EQ(free.load(), 0);
    EXPECT_TRUE(files.IsHeld("/downloads/same.bin"));
}

TEST_F(RunStateThreads, SlotTextsAreReadWhileWritten) {
    std::atomic<int> changes{0};
    RunState observed([&] { ++changes; });
    observed.m_running = 1;
    // Each writer stays until the reader has seen its last text, so the reads overlap the
    // writing whatever the threads' timing.
    std::atomic<bool> lastSeen[4] = {false, false, false, false};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(observed.m_slotThreads.Start(slot, [&observed, &lastSeen, slot] {
            for (int i = 0; i < 500; ++i) {
                observed.m_slotText[slot].Set("host:Scanning " + std::to_string(i));
                observed.m_slotBytes[slot].value += 100;
            }
            const auto giveUp = std::chrono::steady_clock::now() + 30s;
            while (!lastSeen[slot] && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        }));
    while (observed.m_slotThreads.AnyBusy())
        for (int slot = 0; slot < 4; ++slot)
            if (observed.m_slotText[slot].Get() == "host:Scanning 499") lastSeen[slot] = true;
    ASSERT_TRUE(observed.m_slotThreads.WaitAllIdle(30s));
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(lastSeen[slot]) << "slot " << slot;
        EXPECT_EQ(observed.m_slotText[slot].Get(), "host:Scanning 499");
        EXPECT_EQ(observed.m_slotBytes[slot].value.load(), 50000);
    }
    EXPECT_EQ(changes.load(), 4 * 500);  // every change nudges the window once
}
}  // namespace
