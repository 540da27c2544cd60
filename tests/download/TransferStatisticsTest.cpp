// The transfer figures of the status bar: the averaged speed, the byte total, the remaining
// work with its estimate, and the tray's busy state.
#include <gtest/gtest.h>

#include <thread>

#include "DownloadFixture.h"
#include "download/TransferStatistics.h"

namespace {
void Set(std::array<SlotCounter, kSlotCount>& counters, std::initializer_list<int64_t> values) {
    size_t i = 0;
    for (int64_t value : values) counters[i++].value = value;
}
}  // namespace

TEST(TransferStatistics, SpeedIsTheIntervalRateAveragedWithTheLastOne) {
    struct Case {
        int64_t bytes, elapsedMs, previous, expected;
    };
    const Case cases[] = {
        {300000, 1000, 100, 200},                  // (300 + 100) / 2
        {0, 1000, 100, 50},                        // the rate falls while nothing arrives
        {300000, 0, 100, 100},                     // no time passed: unchanged
        {int64_t{6} << 40, 1000, 0, (int64_t{6} << 40) / 1000 / 2},  // past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransferStatistics::AverageSpeed(c.bytes, c.elapsedMs, c.previous), c.expected) << c.bytes;
}

TEST(TransferStatistics, TaskTextWithHoursAndMinutes) {
    // 3 rows of 2,048,000 KB at 500 KB/s, no estimate before: (2048000 / 500 / 60 + 0) / 2 = 34.
    const int64_t eta = TransferStatistics::EtaMinutes(2048000, 500, 0);
    EXPECT_EQ(eta, 34);
    EXPECT_EQ(TransferStatistics::TaskStatusText(3, 2048000, eta), "3 Tasks / 2000 MB / 0:34 ETA");
    EXPECT_EQ(TransferStatistics::EtaMinutes(2048000, 0, 34), 0);  // no speed, no estimate
    EXPECT_EQ(TransferStatistics::TaskStatusText(1, 0, 125), "1 Tasks / 0 MB / 2:05 ETA");
    // A total past 4 GiB (in KB: 6 TiB) is shown whole, not wrapped at 32 bits.
    EXPECT_EQ(TransferStatistics::TaskStatusText(70000, int64_t{6} << 30, 0), "70000 Tasks / 6291456 MB / 0:00 ETA");
}

TEST(TransferStatistics, RemainingWorkClampsEachSlotAtZeroAndCountsARowInHandOnce) {
    // Slot 0 has 2048 bytes of a 4096-byte row left; slot 1 received more than announced.
    std::array<SlotCounter, kSlotCount> remaining, inHand;
    Set(remaining, {2048, -1'000'000'000});
    Set(inHand, {4096, 1024});
    // The queue's 10 KB still hold both rows in hand (5 KB): 5 KB wait, plus slot 0's 2 KB.
    EXPECT_EQ(TransferStatistics::RemainingKB(remaining, 10, inHand), 2 + 5);
    // A queue total below what the slots hold never goes negative.
    EXPECT_EQ(TransferStatistics::RemainingKB(remaining, 0, inHand), 2);
}

class TransferStatisticsRun : public DownloadFixture {};

// A tick takes every slot's bytes into the total and the speed; once no slot thread runs it sets
// the speed to 0 and tells the tray (only on a change).
TEST_F(TransferStatisticsRun, TickTakesTheCountersAndReportsTheTrayOnChange) {
    TransferStatistics statistics(core.run, ui);
    std::mutex hold;
    std::unique_lock held(hold);
    ASSERT_TRUE(core.run.m_slotThreads.Start(3, [&] { std::lock_guard wait(hold); }));
    core.run.m_avgSpeed = 100;
    core.run.m_lastTick = 1000;
    core.run.m_totalBytes = int64_t{5} << 32;
    core.run.m_slotBytes[0].value = 100000;
    core.run.m_slotBytes[3].value = 200000;

    EXPECT_TRUE(statistics.Tick(2000));
    EXPECT_EQ(core.run.m_avgSpeed.load(), 200);
    EXPECT_EQ(core.run.m_totalBytes.load(), (int64_t{5} << 32) + 300000);
    EXPECT_EQ(core.run.m_slotBytes[0].value.load(), 0);
    EXPECT_EQ(core.run.m_slotBytes[3].value.load(), 0);
    EXPECT_EQ(core.run.m_lastTick.load(), 2000);
    EXPECT_TRUE(statistics.Tick(3000));
    EXPECT_EQ(ui.trayStates(), std::vector<bool>{true});

    held.unlock();
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(30)));
    EXPECT_FALSE(statistics.Tick(4000));
    EXPECT_EQ(core.run.m_avgSpeed.load(), 0);
    EXPECT_EQ(ui.trayStates(), (std::vector<bool>{true, false}));
}

// The text counts the queue's rows afresh when its count is stale, and keeps the estimate for
// the next one.
TEST_F(TransferStatisticsRun, TaskStatusCountsTheQueueAndKeepsTheEstimate) {
    TransferStatistics statistics(core.run, ui);
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) Queue(name, 2);
    core.m_queue->countStale = 1;
    core.m_queue->totalKB = 2048000;
    core.run.m_avgSpeed = 500;
    core.run.m_lastEta = 0;
    EXPECT_EQ(statistics.UpdateTaskStatus(*core.m_queue, true), "3 Tasks / 2000 MB / 0:34 ETA");
    EXPECT_EQ(core.run.m_lastEta.load(), 34);
    // The estimate of this tick, 68, averaged with the last: (68 + 34) / 2.
    EXPECT_EQ(statistics.UpdateTaskStatus(*core.m_queue, true), "3 Tasks / 2000 MB / 0:51 ETA");
    core.run.m_avgSpeed = 0;
    EXPECT_EQ(statistics.UpdateTaskStatus(*core.m_queue, true), "3 Tasks / 2000 MB / 0:00 ETA");

    const auto closed = Group::MakeReserved("queue");
    EXPECT_EQ(statistics.UpdateTaskStatus(*closed, true), "0 Tasks / 0 MB / 0:00 ETA");
}
