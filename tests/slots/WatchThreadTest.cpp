#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "slots/SlotThreads.h"
#include "slots/WatchThread.h"

namespace {
// A slot thread that runs until released.
class Latch {
public:
    void Wait() {
        std::unique_lock guard(lock);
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
    SlotThreads slotThreads;
    WatchThread watchThread;
    Latch first, second;
    ASSERT_TRUE(slotThreads.Start(0, [&] { first.Wait(); }));
    std::atomic<int> result{-1};
    auto watch = [&] { result = watchThread.Watch(slotThreads); };
    ASSERT_TRUE(watchThread.Start(watch));

    // A thread started while the watcher runs, with a second start that finds it running.
    ASSERT_TRUE(slotThreads.Start(5, [&] { second.Wait(); }));
    EXPECT_FALSE(watchThread.Start(watch));
    first.Open();
    ASSERT_TRUE(slotThreads.WaitAllIdle(std::chrono::seconds(0)) == false);
    EXPECT_TRUE(watchThread.IsRunning());
    second.Open();
    watchThread.Join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_FALSE(slotThreads.AnyBusy());
    EXPECT_FALSE(watchThread.IsRunning());
}

TEST(WatchThreads, EndsAtOnceWhenNoSlotIsBusyAndCanStartAgain) {
    SlotThreads slotThreads;
    WatchThread watchThread;
    std::atomic<int> result{-1};
    ASSERT_TRUE(watchThread.Start([&] { result = watchThread.Watch(slotThreads); }));
    watchThread.Join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(watchThread.Start([&] { result = watchThread.Watch(slotThreads); }));
    watchThread.Join();
}
