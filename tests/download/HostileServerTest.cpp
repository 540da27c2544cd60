// What a broken or hostile news server gets from the download slots: parts missing everywhere,
// parts damaged on one server or on all, bare CRs in the data, bodies that never end, greetings
// dripped a byte at a time, sizes no disk holds. Each run ends by itself; the log says done only
// of a file that is whole, and a file with a part missing everywhere is kept, with a gap of the
// part's own length, but logged as failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DownloadFixture.h"
#include "download/DownloadLimits.h"
#include "store/ProcessSettings.h"
#include "support/PeakMemory.h"
#include "support/YencArticles.h"

namespace {
// A slot's share of 1 GB, with twenty slots.
constexpr int64_t kSlotShare = (int64_t(1) << 30) / 20;

struct HostileCase {
    const char* what;
    size_t parts = 3;
    size_t partBytes = 2000;
    std::map<size_t, YencPartFault> faults;  // on the first server
    // A second server with these faults, tried after the first; none: one server only.
    std::optional<std::map<size_t, YencPartFault>> secondServer;
    void (*script)(FakeConnectionScript&) = nullptr;  // every connection to the first server
    int skipMissing = 1;
    bool hugeSizes = false;  // every part and the row announce INT64_MAX bytes
    int32_t logged = STATE_DOWNLOADED;
    // The parts whose bytes the file lacks (zeros at their place); none: no file at all.
    std::optional<std::vector<size_t>> gaps = std::vector<size_t>{};
    bool measureMemory = false;  // the slot stays within its share of 1 GB

    friend void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }
};

class HostileServer : public DownloadFixture, public testing::WithParamInterface<HostileCase> {
protected:
    HostileServer() { timeout = SocketTimeout.load(); }
    ~HostileServer() override { SocketTimeout = timeout; }

    // Posts the file on the servers with their faults and returns its row, with its parts.
    Attachment PostFile(const HostileCase& c, const std::string& data) {
        const std::string name = "hostile.bin";
        for (auto& article : YencPostArticles(kGroup, name, data, c.partBytes, 1, c.faults))
            server.AddArticle(std::move(article));
        if (c.secondServer) {
            second.AddGroup(kGroup);
            for (auto& article : YencPostArticles(kGroup, name, data, c.partBytes, 1, *c.secondServer))
                second.AddArticle(std::move(article));
            Newsserver first, other;
            first.host = "127.0.0.1";
            first.port = server.port();
            other.host = "127.0.0.2";
            other.port = second.port();
            work.options.SetServers({first, other});
        }
        // The row as an NZB lists it: every part, found or not.
        const auto post = YencPost(data, name, c.partBytes);
        Attachment row;
        row.Id = YencPartId(name, 1);
        row.filename = "\"" + name + "\" yEnc (1/" + std::to_string(post.size()) + ")";
        row.parts = row.partcount = static_cast<int32_t>(post.size());
        row.state = STATE_QUEUED;
        row.newsgroup = kGroup;
        row.dir = GroupFolder();
        for (size_t i = 0; i < post.size(); ++i) {
            MessageVars part;
            part.MessageId = YencPartId(name, i + 1);
            part.attachment = row.Id;
            part.partnum = static_cast<int32_t>(i + 1);
            part.bytes = c.hugeSizes ? INT64_MAX : static_cast<int64_t>(ServerText(post[i]).size());
            row.bytes = c.hugeSizes ? INT64_MAX : row.bytes + part.bytes;
            row.partsArray.push_back(part);
        }
        return row;
    }

    FakeNntpServer second{[] {
        FakeNntpServer::Options options;
        options.address = "127.0.0.2";
        return options;
    }()};
    int64_t timeout = 0;
};

TEST_P(HostileServer, EndsByItselfAndLogsDoneOnlyAWholeFile) {
    const HostileCase& c = GetParam();
    SocketTimeout = 1;
    work.options.m_ConnectionRetries = 1;
    work.options.m_SkipMissing = c.skipMissing;
    if (c.script) {
        FakeConnectionScript script;
        c.script(script);
        server.SetDefaultScript(script);
    }
    const std::string data = RandomBytes(c.parts * c.partBytes, 11);
    Attachment row = PostFile(c, data);
    Attachment stored = row;
    ASSERT_EQ(work.queue->AddAttachment(&stored), 1);

    PeakMemory memory;
    work.downloads.StartAll();
    WaitForSlots();
    const int64_t memoryGrowth = memory.Growth();

    EXPECT_EQ(LoggedState(row.Id), c.logged);
    EXPECT_TRUE(Rows(*work.queue).empty());
    EXPECT_TRUE(work.ui.messages().empty()) << work.ui.messages().front();  // no false "Disk almost full..."
    const std::string path = GroupFolder() + "hostile.bin";
    if (!c.gaps) {
        EXPECT_FALSE(FileExists(path));
    } else {
        std::string expected = data;
        for (const size_t part : *c.gaps) expected.replace((part - 1) * c.partBytes, c.partBytes, c.partBytes, '\0');
        const std::string file = FileExists(path) ? ReadFile(path) : std::string("(no file)");
        EXPECT_EQ(file.size(), expected.size());
        EXPECT_TRUE(file == expected) << "the file differs";
    }
    if (c.measureMemory) {
        ASSERT_TRUE(memory.Available()) << "the memory high-water mark cannot be set back";
        EXPECT_LT(memoryGrowth, kSlotShare);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileServer,
    testing::Values(
        HostileCase{.what = "MissingMiddlePartEverywhere",
                    .faults = {{2, {.missing = true}}},
                    .secondServer = std::map<size_t, YencPartFault>{{2, {.missing = true}}},
                    .logged = STATE_FAILED,
                    .gaps = std::vector<size_t>{2}},
        HostileCase{.what = "MissingMiddlePartWithoutSkipMissing",
                    .faults = {{2, {.missing = true}}},
                    .skipMissing = 0,
                    .logged = STATE_FAILED,
                    .gaps = std::vector<size_t>{2, 3}},
        HostileCase{.what = "WrongCrcOnTheFirstServerOnly",
                    .faults = {{2, {.wrongCrc = true}}},
                    .secondServer = std::map<size_t, YencPartFault>{}},
        HostileCase{.what = "WrongCrcEverywhere",
                    .faults = {{2, {.wrongCrc = true}}},
                    .secondServer = std::map<size_t, YencPartFault>{{2, {.wrongCrc = true}}},
                    .logged = STATE_FAILED,
                    .gaps = std::vector<size_t>{2}},
        HostileCase{.what = "WrongSizeOnTheFirstServerOnly",
                    .faults = {{1, {.sizeOff = 1}}},
                    .secondServer = std::map<size_t, YencPartFault>{}},
        HostileCase{.what = "LastPartCutShortEverywhere",
                    .faults = {{3, {.cutShort = true}}},
                    .logged = STATE_FAILED,
                    .gaps = std::vector<size_t>{3}},
        HostileCase{.what = "BareCrsInTheData",
                    .faults = {{1, {.bareCrs = true}}, {2, {.bareCrs = true}}, {3, {.bareCrs = true}}}},
        HostileCase{.what = "BodiesThatNeverEnd",
                    .script = [](FakeConnectionScript& s) { s.endlessBody = true; },
                    .logged = STATE_FAILED,
                    .gaps = std::nullopt,
                    .measureMemory = true},
        HostileCase{.what = "OnePartJustUnderTheCap",  // a real, very large part still arrives
                    .parts = 1,
                    .partBytes = size_t(19) << 20,
                    .measureMemory = true},
        HostileCase{.what = "GreetingDrippedForEver",
                    .script =
                        [](FakeConnectionScript& s) {
                            s.greeting = "200 dripping";
                            s.rawGreeting = true;
                            s.endlessGreeting = true;
                            s.dripIntervalMs = 100;
                        },
                    .skipMissing = 0,
                    .logged = STATE_FAILED,
                    .gaps = std::nullopt},
        HostileCase{.what = "SizesNoDiskHolds", .hugeSizes = true}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.what); });
}  // namespace
