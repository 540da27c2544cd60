// Servers that plainly do not send hold a download slot for a few SocketTimeout periods per part
// at most, across all their attempts, and then the part fails; a real slow server that keeps
// sending finishes its part however long that takes. SocketTimeout is 1 s here; the other
// settings are the defaults (ConnectionRetries 4, SkipMissing on), and the pauses between
// attempts do not sleep.
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "store/ProcessSettings.h"

namespace {
struct SlowCase {
    const char* what;
    void (*script)(FakeConnectionScript&);
    size_t partBytes;
    int32_t logged;
    int connections;   // to the server, in all
    size_t requests;   // BODY requests, in all

    friend void PrintTo(const SlowCase& c, std::ostream* out) { *out << c.what; }
};

class SlowServer : public DownloadFixture, public testing::WithParamInterface<SlowCase> {
protected:
    SlowServer() { timeout = SocketTimeout.load(); }
    ~SlowServer() override { SocketTimeout = timeout; }

    size_t BodyRequests() const {
        size_t count = 0;
        for (const auto& session : server.Commands())
            for (const auto& command : session) count += command.rfind("BODY ", 0) == 0 ? 1 : 0;
        return count;
    }

    int64_t timeout = 0;
};

TEST_P(SlowServer, HoldsASlotAFewTimeoutsPerPartAtMost) {
    const SlowCase& c = GetParam();
    SocketTimeout = 1;
    FakeConnectionScript script;
    c.script(script);
    server.SetDefaultScript(script);
    Attachment row = Post("slow", 1, STATE_QUEUED, {}, c.partBytes);
    Attachment stored = row;
    ASSERT_EQ(work.queue->AddAttachment(&stored), 1);

    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(row.Id), c.logged);
    EXPECT_EQ(server.Connections(), c.connections);
    EXPECT_EQ(BodyRequests(), c.requests);
    if (c.logged == STATE_DOWNLOADED) {
        EXPECT_TRUE(Downloaded("slow") == files["slow"]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlowServer,
    testing::Values(
        // 128-byte lines every 500 ms: under the least rate a reply must keep, so each attempt
        // ends after 3 s of waiting, and that is the server's time for the part.
        SlowCase{"BodyDrippedALineAtATime", [](FakeConnectionScript& s) { s.lineIntervalMs = 500; }, 2000,
                 STATE_FAILED, 1, 1},
        // A greeting a byte at a time without a line end: each connect attempt ends after 1 s.
        SlowCase{"GreetingDrippedWithoutLineEnd",
                 [](FakeConnectionScript& s) {
                     s.greeting = "200 dripping";
                     s.rawGreeting = true;
                     s.endlessGreeting = true;
                     s.dripIntervalMs = 200;
                 },
                 2000, STATE_FAILED, 3, 0},
        // 20 KB/s: a part of 80 KB takes 4 s, longer than the time a failing server gets.
        SlowCase{"RealSlowServerFinishes", [](FakeConnectionScript& s) { s.rateBytesPerSecond = 20000; }, 80000,
                 STATE_DOWNLOADED, 1, 1}),
    [](const testing::TestParamInfo<SlowCase>& info) { return std::string(info.param.what); });
}  // namespace
