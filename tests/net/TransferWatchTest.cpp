/*
 * Replays waits and byte counts into TransferWatch as the socket code does, with no socket.
 * StartReply arms it with the time-out, Waited and Received report each wait and what came after
 * it, and Moving gives the verdict. StartLine and WaitLimitMs bound the waiting for a single line.
 * The tests check when a slow rate is refused, the per-line budget, a zero time-out and the reset
 * on a new reply.
 */
#include "net/TransferWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One wait of the socket code: how long it lasted, and what arrived after it.
struct Step {
    int64_t waitedMs;
    size_t bytes;
};

// Plays the steps with a SocketTimeout of 10 s as the socket code does (the judgement comes
// before each wait); returns the index of the step that is refused as far too slow, or -1.
int FirstStall(const std::vector<Step>& steps) {
    TransferWatch watch;
    watch.StartReply(10000);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Moving is asked before each wait, so the index returned is the step that would not be
        // waited for. With 10 s the window is 30 s: for 9 s steps, three steps make 27 s and pass,
        // and four make 36 s, so index 4 is refused.
        if (!watch.Moving()) return static_cast<int>(i);
        watch.Waited(steps[i].waitedMs, false);
        watch.Received(steps[i].bytes);
    }
    return -1;
}

std::vector<Step> Repeat(int count, Step step) { return std::vector<Step>(static_cast<size_t>(count), step); }
}  // namespace

TEST(TransferWatch, RatesOverAWindowOfThreeTimeOuts) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        int stall;
    } cases[] = {
        {"a fast body: the window is never full", Repeat(1000, {1, 65536}), -1},
        {"one line every 5 s: 26 bytes a second", Repeat(10, {5000, 130}), 6},
        {"one line every 9 s, just inside the time-out", Repeat(10, {9000, 130}), 4},
        {"a byte every second", Repeat(60, {1000, 1}), 30},
        {"1 KB/s, slow but a server's", Repeat(200, {1000, 1024}), -1},
        {"512 bytes a second: the floor itself", Repeat(200, {1000, 512}), -1},
        {"a slow start, then fast", [] {
             // Two silent 9 s waits and then 1 s of fast steps make 19 s in all, which never fills
             // a 30 s window.
             auto steps = Repeat(2, {9000, 0});
             const auto fast = Repeat(100, {10, 16384});
             steps.insert(steps.end(), fast.begin(), fast.end());
             return steps;
         }(),
         -1},
        {"fast, then a drip: caught one window after the fast bytes are forgotten", [] {
             // Ten 100 ms steps bring 10 MB in 1 s, then come 5 s drips of 10 bytes. Index 22 is
             // twelve drips in: the first window still holds the fast megabytes, and the next 30 s
             // hold only 60 bytes.
             auto steps = Repeat(10, {100, 1 << 20});
             const auto drip = Repeat(20, {5000, 10});
             steps.insert(steps.end(), drip.begin(), drip.end());
             return steps;
         }(),
         22},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstStall(c.steps), c.stall) << c.what;
}

TEST(TransferWatch, ALineGetsOneTimeOutOfWaitingInAll) {
    TransferWatch watch;
    watch.StartReply(10000);
    watch.StartLine();
    EXPECT_EQ(watch.WaitLimitMs(true), 10000);
    watch.Waited(4000, true);
    EXPECT_EQ(watch.WaitLimitMs(true), 6000);
    EXPECT_EQ(watch.WaitLimitMs(false), 10000);  // multi-line data: the time-out per wait
    watch.Waited(6000, true);
    // Two waits for the same line used its whole 10 s. StartLine then gives the next line a full
    // budget again.
    EXPECT_EQ(watch.WaitLimitMs(true), 0);
    watch.StartLine();
    EXPECT_EQ(watch.WaitLimitMs(true), 10000);
}

TEST(TransferWatch, SocketTimeoutZeroBoundsNothing) {
    TransferWatch watch;
    watch.StartReply(0);
    EXPECT_EQ(watch.WaitLimitMs(true), -1);
    EXPECT_EQ(watch.WaitLimitMs(false), -1);
    for (int i = 0; i < 100; ++i) watch.Waited(60000, true);
    EXPECT_TRUE(watch.Moving());
}

TEST(TransferWatch, ANewReplyStartsAFreshWindow) {
    TransferWatch watch;
    watch.StartReply(1000);
    // With 1000 ms the window is 3 s. The 2900 ms leave it short and the new reply drops them;
    // 2900 + 200 ms with no bytes then fill it and stop the transfer.
    watch.Waited(2900, false);
    watch.StartReply(1000);
    watch.Waited(2900, false);
    EXPECT_TRUE(watch.Moving());
    watch.Waited(200, false);
    EXPECT_FALSE(watch.Moving());
}
