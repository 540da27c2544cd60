/*
 * Checks that the watch thread, run through AppCore, stays alive while any slot thread is busy,
 * including a slot started after it began, and that WatchThreadProc then yields 1, but yields 0 at
 * once when no slot is busy. Latch holds each slot thread in a condition-variable wait until the
 * test opens it, so the test decides when each slot goes idle. A second Start of the watch thread
 * fails while it runs and succeeds again after Join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/AppCore.h"
#include "support/RecordingUiPort.h"

namespace {
// A slot thread that runs until released.
class Latch {
public:
    void Wait() {
        std::unique_lock guard(lock);
        // The predicate makes the wait return at once when Open ran first, and it makes a spurious
        // wakeup wait again.
        opened.wait(guard, [this] { return open; });
    }
    void Open() {
        {
            std::lock_guard guard(lock);
            open = true;
        }
        opened.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
};
}  // namespace

TEST(WatchThreads, WaitsForEverySlotThreadIncludingLaterOnes) {
    RecordingUiPort ui;
    AppCore core(ui);
    Latch first, second;
    ASSERT_TRUE(core.run.m_slotThreads.Start(0, [&] { first.Wait(); }));
    std::atomic<int> result{-1};
    auto watch = [&] { result = core.WatchThreadProc(SlotThreadParam{}); };
    ASSERT_TRUE(core.run.m_watchThread.Start(watch));

    // A thread started while the watcher runs, with a second start that finds it running.
    ASSERT_TRUE(core.run.m_slotThreads.Start(5, [&] { second.Wait(); }));
    EXPECT_FALSE(core.run.m_watchThread.Start(watch));
    first.Open();
    // A zero timeout only polls: slot 5 still blocks on the second latch, so the slots are not all
    // idle and the watcher must still be running.
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(0)) == false);
    EXPECT_TRUE(core.run.m_watchThread.IsRunning());
    second.Open();
    core.run.m_watchThread.Join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_FALSE(core.run.m_slotThreads.AnyBusy());
    EXPECT_FALSE(core.run.m_watchThread.IsRunning());
}

TEST(WatchThreads, EndsAtOnceWhenNoSlotIsBusyAndCanStartAgain) {
    RecordingUiPort ui;
    AppCore core(ui);
    std::atomic<int> result{-1};
    ASSERT_TRUE(core.run.m_watchThread.Start([&] { result = core.WatchThreadProc(SlotThreadParam{}); }));
    core.run.m_watchThread.Join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(core.run.m_watchThread.Start([&] { result = core.WatchThreadProc(SlotThreadParam{}); }));
    core.run.m_watchThread.Join();
}
