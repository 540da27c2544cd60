// The speed limit's shared budget, on a simulated clock: slots that always have bytes waiting
// (the kernel's buffer full, as under a limit) take grants in turn; over every 10 s of the run
// they receive the limit's bytes within 2%, from 10 KB/s to 20 MB/s, on 1 to 20 slots.
#include "slots/SpeedBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "slots/SlotSpeedLimit.h"

namespace {
constexpr int64_t kSecond = 1000000;
constexpr size_t kWanted = 65536;  // a receive asks for the room of the stream's buffer

struct Receipt {
    int64_t at;
    size_t bytes;
};

// Runs `slots` takers for `seconds`: each reserves, waits as told (waking `lateMicros` late),
// receives `share` of its grant at once (the rest goes back) and asks again.
std::vector<Receipt> Simulate(int64_t rate, int slots, int64_t seconds, int64_t lateMicros = 0, double share = 1.0) {
    SpeedBudget budget;
    std::vector<Receipt> receipts;
    using Event = std::pair<int64_t, int>;  // the time a taker asks, the taker
    std::priority_queue<Event, std::vector<Event>, std::greater<>> asks;
    for (int slot = 0; slot < slots; ++slot) asks.push({slot, slot});
    while (!asks.empty()) {
        const auto [now, slot] = asks.top();
        asks.pop();
        if (now >= seconds * kSecond) continue;
        const SpeedBudget::Grant grant = budget.Reserve(kWanted, rate, now);
        const int64_t at = now + grant.waitMicros + (grant.waitMicros > 0 ? lateMicros : 0);
        const auto bytes = static_cast<size_t>(static_cast<double>(grant.bytes) * share);
        budget.GiveBack(grant.bytes - bytes, rate);
        receipts.push_back({at, bytes});
        asks.push({at, slot});
    }
    return receipts;
}

// The fewest and the most bytes received in any 10 s window of the run (stepped by 100 ms).
std::pair<double, double> WindowExtremes(const std::vector<Receipt>& receipts, int64_t seconds) {
    double least = 1e300, most = 0;
    for (int64_t from = 0; from + 10 * kSecond <= seconds * kSecond; from += kSecond / 10) {
        double bytes = 0;
        for (const Receipt& r : receipts)
            if (r.at >= from && r.at < from + 10 * kSecond) bytes += static_cast<double>(r.bytes);
        least = std::min(least, bytes);
        most = std::max(most, bytes);
    }
    return {least, most};
}

TEST(SpeedBudget, AnyTenSecondsHoldTheLimitOnAnyNumberOfSlots) {
    for (const int64_t kbps : {10, 100, 1000, 20000}) {
        for (const int slots : {1, 8, 20}) {
            const int64_t rate = SlotSpeedLimit::BytesPerSecond(kbps);
            const auto [least, most] = WindowExtremes(Simulate(rate, slots, 14), 14);
            const double limit = static_cast<double>(rate) * 10;
            EXPECT_LE(most, limit * 1.02) << kbps << " KB/s on " << slots << " slots";
            EXPECT_GE(least, limit * 0.98) << kbps << " KB/s on " << slots << " slots";
        }
    }
}

// Threads wake a little late; the idle credit makes up for it, so the slots still reach the
// limit, and never pass it.
TEST(SpeedBudget, LateWakingSlotsStillReachTheLimit) {
    for (const int slots : {1, 8}) {
        const int64_t rate = SlotSpeedLimit::BytesPerSecond(10);
        const auto [least, most] = WindowExtremes(Simulate(rate, slots, 14, 2000), 14);
        EXPECT_LE(most, rate * 10 * 1.02) << slots;
        EXPECT_GE(least, rate * 10 * 0.98) << slots;
    }
}

// A server slower than the grants: what a receive did not bring goes back to the budget, so the
// other slots are not held back by it.
TEST(SpeedBudget, BytesAReceiveDidNotBringGoBack) {
    const int64_t rate = SlotSpeedLimit::BytesPerSecond(100);
    const auto [least, most] = WindowExtremes(Simulate(rate, 4, 14, 0, 0.5), 14);
    EXPECT_LE(most, rate * 10 * 1.02);
    EXPECT_GE(least, rate * 10 * 0.98);
}

TEST(SpeedBudget, GrantsAreSmallAndNeverEmpty) {
    SpeedBudget budget;
    EXPECT_EQ(budget.Reserve(0, 10000, 0).bytes, 1u);
    EXPECT_EQ(budget.Reserve(100, 10000, 0).bytes, 100u);
    EXPECT_EQ(SpeedBudget::GrantBytes(10000), 500u);  // 50 ms at 10 KB/s
    EXPECT_EQ(SpeedBudget::GrantBytes(1000), SpeedBudget::kMinGrantBytes);
    EXPECT_EQ(SpeedBudget::GrantBytes(20000000), 1000000u);
}

// The speed bar's number is KB/s; a box without a number (0) slows the slots, never stops them.
TEST(SlotSpeedLimit, TheLimitInBytesPerSecond) {
    const struct {
        int64_t kbps, bytes;
    } cases[] = {{0, 1000}, {-5, 1000}, {1, 1000}, {10, 10000}, {32767, 32767000}};
    for (const auto& c : cases) EXPECT_EQ(SlotSpeedLimit::BytesPerSecond(c.kbps), c.bytes) << c.kbps;
}
}  // namespace
