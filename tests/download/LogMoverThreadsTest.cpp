// The moves to the log: run one at a time in the order posted, waited for by Drain, and never
// left behind by the mover's end.
#include "download/LogMover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
TEST(LogMoverThreads, MovesRunOneAtATimeInTheOrderEachSlotPostedThem) {
    constexpr int kSlots = 4;
    constexpr int kMovesPerSlot = 200;
    std::mutex lock;
    std::map<int, std::vector<int>> ran;
    int running = 0;
    int mostAtOnce = 0;
    LogMover mover;
    std::vector<std::thread> slots;
    for (int slot = 0; slot < kSlots; ++slot) {
        slots.emplace_back([&, slot] {
            for (int move = 0; move < kMovesPerSlot; ++move) {
                mover.Post([&, slot, move] {
                    {
                        std::lock_guard guard(lock);
                        mostAtOnce = std::max(mostAtOnce, ++running);
                        ran[slot].push_back(move);
                    }
                    std::lock_guard guard(lock);
                    --running;
                });
            }
            mover.Drain();
            // Every move this slot posted has run by now.
            std::lock_guard guard(lock);
            EXPECT_EQ(ran[slot].size(), static_cast<size_t>(kMovesPerSlot));
        });
    }
    for (auto& slot : slots) slot.join();
    EXPECT_EQ(mostAtOnce, 1);
    std::vector<int> inOrder(kMovesPerSlot);
    for (int move = 0; move < kMovesPerSlot; ++move) inOrder[static_cast<size_t>(move)] = move;
    for (int slot = 0; slot < kSlots; ++slot) EXPECT_EQ(ran[slot], inOrder) << "slot " << slot;
}

TEST(LogMoverThreads, TheMoversEndRunsWhatIsStillPending) {
    std::vector<int> ran;
    {
        LogMover mover;
        std::mutex gate;
        std::unique_lock closed(gate);
        // The first move waits at the gate while the others queue up behind it.
        mover.Post([&] {
            std::lock_guard passed(gate);
            ran.push_back(0);
        });
        for (int move = 1; move <= 5; ++move) mover.Post([&, move] { ran.push_back(move); });
        closed.unlock();
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(LogMoverThreads, DrainWithNothingPostedReturnsAtOnce) {
    LogMover mover;
    mover.Drain();
    int ran = 0;
    mover.Post([&] { ++ran; });
    mover.Drain();
    EXPECT_EQ(ran, 1);
}
}  // namespace
