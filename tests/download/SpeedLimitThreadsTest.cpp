// The speed limit holds for the slots together, downloads and scans alike, from the first byte:
// over a run, all slots receive no more than the limit allows for its length, plus the one grant
// and the idle credit of the shared budget. Real waits: the limit is kept in real time, so a
// slow machine only receives less.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DownloadFixture.h"
#include "slots/SlotSpeedLimit.h"
#include "slots/SpeedBudget.h"
#include "support/OverviewGenerator.h"

namespace {
struct SpeedCase {
    const char* what;
    bool scan;
    int slots;

    friend void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.what; }
};

class SpeedLimitThreads : public DownloadFixture, public testing::WithParamInterface<SpeedCase> {
protected:
    static constexpr int64_t kLimitKBps = 10;

    int64_t Received() {
        int64_t bytes = work.run.m_totalBytes.load();
        for (const auto& counter : work.run.m_slotBytes) bytes += counter.value.load();
        return bytes;
    }
    // A large group to scan, its overview lines made on demand.
    std::shared_ptr<Group> ServeLargeGroup() {
        auto generator = std::make_shared<OverviewGenerator>(1, 100000);
        server.SetOverviewSource(kGroup, generator->First(), generator->Count(),
                                 [generator](int64_t number, std::string& line) { generator->Line(number, line); });
        auto group = std::make_shared<Group>();
        group->SetName(kGroup);
        group->SetDownloadDir(GroupFolder());
        work.options.m_RetentionDays = 0;  // the generated articles carry fixed dates
        return group;
    }
};

TEST_P(SpeedLimitThreads, TheSlotsTogetherReceiveNoMoreThanTheLimit) {
    const SpeedCase& c = GetParam();
    work.run.SetWaitHook({});
    UseSlots(c.slots);
    work.options.m_speedLimit = kLimitKBps;
    work.options.m_speedUse = 1;
    std::shared_ptr<Group> group;
    if (c.scan) {
        group = ServeLargeGroup();
    } else {
        for (int file = 0; file < c.slots; ++file) Queue("limited" + std::to_string(file), 40);
    }

    const auto start = std::chrono::steady_clock::now();
    if (group)
        work.scan.Start(group);
    else
        work.downloads.StartAll();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int64_t received = Received();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    work.run.StopAll();
    WaitForSlots();
    work.run.m_watchThread.Join();

    const int64_t rate = SlotSpeedLimit::BytesPerSecond(kLimitKBps);
    const double allowed = static_cast<double>(rate) * (seconds + SpeedBudget::kIdleCreditMicros / 1e6) +
                           static_cast<double>(SpeedBudget::GrantBytes(rate));
    EXPECT_GT(received, 0);
    EXPECT_LE(static_cast<double>(received), allowed) << received << " bytes in " << seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedLimitThreads,
                         testing::Values(SpeedCase{"DownloadOnOneSlot", false, 1},
                                         SpeedCase{"DownloadOnEightSlots", false, 8},
                                         SpeedCase{"ScanOfALargeGroup", true, 1}),
                         [](const testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.what); });
}  // namespace
