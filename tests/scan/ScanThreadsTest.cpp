// Scans against fake news servers on loopback: what is stored, how a broken connection resumes,
// how servers are shared between slots, and what happens when no slot is free.
#include <algorithm>
#include <filesystem>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>

#include "ScanFixture.h"
#include "scan/HeaderFilter.h"
#include "scan/RegExp.h"
#include "scan/ScanServerList.h"
#include "slots/SlotSpeedLimit.h"
#include "support/OverviewGenerator.h"

namespace {
class ScanThreads : public ScanFixture {};

// Holds slots busy until released, as running downloads would. The gate is shared with the
// threads, so that a thread still waking up after the release never reads a freed gate.
class BusySlots {
public:
    BusySlots(AppCore& core, int count) {
        for (int slot = 0; slot < count; ++slot)
            core.run.m_slotThreads.Start(slot, [gate = gate] {
                std::unique_lock guard(gate->lock);
                gate->released.wait(guard, [&] { return gate->done; });
            });
    }
    ~BusySlots() {
        {
            std::lock_guard guard(gate->lock);
            gate->done = true;
        }
        gate->released.notify_all();
    }

private:
    struct Gate {
        std::mutex lock;
        std::condition_variable released;
        bool done = false;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

void ServeGenerated(FakeNntpServer& server, const std::shared_ptr<OverviewGenerator>& generator) {
    server.SetOverviewSource(kScanGroup, generator->First(), generator->Count(),
                             [generator](int64_t number, std::string& line) { generator->Line(number, line); });
}
}  // namespace

TEST_F(ScanThreads, StoresFilesPartsAndMultiFilePosts) {
    FakeNntpServer server;
    server.AddArticle(Article(10, "Holiday pictures (1/3)", "h1"));
    server.AddArticle(Article(11, "Holiday pictures (2/3)", "h2"));
    server.AddArticle(Article(12, "Holiday pictures (3/3)", "h3"));
    server.AddArticle(Article(13, "[1/2] \"set.part01.rar\" yEnc (1/2)", "s1"));
    server.AddArticle(Article(14, "[2/2] \"set.part02.rar\" yEnc (1/1)", "s2"));
    server.AddArticle(Article(15, "a note without marker", "n1"));
    UseServers({&server});
    std::vector<std::string> texts;
    std::mutex textLock;
    core.run.m_slotText[0].SetObserver([&](const std::string& text) {
        std::lock_guard guard(textLock);
        texts.push_back(text);
    });

    Scan();

    const auto files = Rows("state!=7");
    ASSERT_EQ(files.size(), 4u);
    const auto holiday = Rows("Id='Holiday pictures '");
    ASSERT_EQ(holiday.size(), 1u);
    EXPECT_EQ(holiday[0].state, STATE_COMPLETE);
    EXPECT_EQ(holiday[0].partcount, 3);
    EXPECT_EQ(holiday[0].isnew, 1);
    EXPECT_GT(holiday[0].date, 0);
    const auto note = Rows("Id='<n1@example>'");  // one part: keyed by its message id
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0].filename, "a note without marker");
    const auto family = Rows("ischild=1");
    EXPECT_EQ(family.size(), 2u);
    const auto parent = Rows("state=7");
    ASSERT_EQ(parent.size(), 1u);
    EXPECT_EQ(parent[0].parts, 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 6);
    EXPECT_EQ(Scalar("SELECT MAX(ArticleId) FROM messages"), 15);
    EXPECT_EQ(core.run.m_scannedLines.load(), 6);

    std::lock_guard guard(textLock);
    const std::vector<std::string> expected = {
        "127.0.0.1:Connecting...", std::string("127.0.0.1:Setting Group ") + kScanGroup + "...",
        std::string("127.0.0.1:Scanning ") + kScanGroup + "...", "Ready..."};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(Xovers(server), std::vector<std::string>{"XOVER 10-"});
    EXPECT_TRUE(std::filesystem::is_directory(group->DownloadDir()));
}

TEST_F(ScanThreads, DotLinesNoticesAndOverlongLinesAreNotTheEnd) {
    FakeNntpServer server;
    server.AddArticle(Article(1, "first (1/1)", "a"));
    FakeArticle dots = Article(2, "", "b");
    dots.overview = "..not the end";
    server.AddArticle(dots);
    FakeArticle notice = Article(4, "", "d");
    notice.overview = "notice from the server";
    server.AddArticle(notice);
    FakeArticle longLine = Article(5, "", "e");
    longLine.overview = "5\t" + std::string(20000, 'x') + " (1/2)\tposter\t\t<e@example>\t\t1\t1";
    server.AddArticle(longLine);
    server.AddArticle(Article(6, "after (1/1)", "f"));
    UseServers({&server});

    Scan();

    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows("Id='<f@example>'").size(), 1u);
    EXPECT_EQ(server.Connections(), 1);  // the over-long line cost no reconnect
    EXPECT_EQ(core.run.m_scannedLines.load(), 5);
}

TEST_F(ScanThreads, BreakAtLine5000ResumesWithNothingCountedTwice) {
    auto generator = std::make_shared<OverviewGenerator>(1001, 10000);
    FakeNntpServer server;
    ServeGenerated(server, generator);
    FakeConnectionScript breaking;
    breaking.breakOverviewAfterLines = 5000;
    server.QueueScript(breaking);
    UseServers({&server});

    Scan();

    EXPECT_EQ(Xovers(server), (std::vector<std::string>{"XOVER 1001-", "XOVER 6000-"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 10000);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM attachments WHERE state!=7"), generator->Files());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM attachments WHERE state=7"), generator->Families());
    EXPECT_EQ(Scalar("SELECT SUM(partcount) FROM attachments WHERE state!=7"), 10000);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM attachments WHERE state!=7 AND partcount>parts"), 0);
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 2000), 1);  // the pause after the break
}

TEST_F(ScanThreads, ABreakBeforeAnyNewLineIsRetriedConnectionRetriesTimes) {
    FakeNntpServer server;
    server.AddArticle(Article(1, "a (1/1)", "a"));
    server.AddArticle(Article(2, "b (1/1)", "b"));
    FakeConnectionScript breaking;
    breaking.breakOverviewAfterLines = 1;  // always breaks after the first line
    server.SetDefaultScript(breaking);
    UseServers({&server});
    core.settings.m_ConnectionRetries = 3;

    Scan();

    // The first pass reads article 1, new but no real headway; then every pass starts at 1 and
    // breaks before 2. The first attempt and three retries.
    EXPECT_EQ(Xovers(server).size(), 1u + 3u);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Scalar("SELECT SUM(partcount) FROM attachments"), 1);
    EXPECT_EQ(core.run.m_slotText[0].Get(), "Ready...");
}

// Servers that flood a scan: each run ends by itself, having stored only the group's own
// articles from the start asked for to the last one the GROUP reply announced.
struct FloodCase {
    const char* what;
    void (*set)(FakeConnectionScript&);
    int64_t groupArticles;  // numbered from 10
    int64_t stored;         // overview lines stored
    size_t xovers;
    bool givesUp;  // the slot says "Socket error...giving up."
};

void PrintTo(const FloodCase& c, std::ostream* out) { *out << c.what; }

class ScanFloods : public ScanFixture, public testing::WithParamInterface<FloodCase> {};

TEST_P(ScanFloods, EndByThemselvesHavingStoredOnlyTheRangeAskedFor) {
    const FloodCase& c = GetParam();
    auto generator = std::make_shared<OverviewGenerator>(10, c.groupArticles);
    FakeNntpServer server;
    ServeGenerated(server, generator);
    FakeConnectionScript script;
    c.set(script);
    server.SetDefaultScript(script);
    UseServers({&server});
    core.settings.m_ConnectionRetries = 2;
    std::mutex textLock;
    bool gaveUp = false;
    core.run.m_slotText[0].SetObserver([&](const std::string& text) {
        std::lock_guard guard(textLock);
        if (text == "127.0.0.1:Socket error...giving up.") gaveUp = true;
    });

    Scan();

    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), c.stored);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages WHERE MessageId LIKE '%@flood>'"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages WHERE ArticleId < 10 OR ArticleId >= " +
                     std::to_string(10 + c.groupArticles)),
              0);
    EXPECT_EQ(Xovers(server).size(), c.xovers);
    std::lock_guard guard(textLock);
    EXPECT_EQ(gaveUp, c.givesUp);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanFloods,
    testing::Values(
        FloodCase{"ListingPastTheGroupsLastArticleForEver",
                  [](FakeConnectionScript& s) { s.overviewBeyondLast = -1; }, 50, 50, 1, false},
        // The group's articles, then the same numbers again and again with new ids.
        FloodCase{"ListingThatRepeatsTheRangeForEver",
                  [](FakeConnectionScript& s) { s.overviewRepeatsForEver = true; }, 50, 50, 1, false},
        FloodCase{"ListingBelowTheStartAskedFor",  // not the listing asked for: nothing of it is stored
                  [](FakeConnectionScript& s) { s.overviewBelowStart = 5; }, 50, 0, 1, false},
        // Three lines a pass: 10-12, then 12-14 and 14-16 again from the last one read. No pass
        // makes real headway, so the first and two retries are all.
        FloodCase{"BreakAfterEveryThreeLines", [](FakeConnectionScript& s) { s.breakOverviewAfterLines = 3; }, 5000,
                  3 + 2 + 2, 3, true},
        // Fifteen hundred lines a pass is headway: the scan goes on to the end of the group.
        FloodCase{"BreakAfterEvery1500Lines",
                  [](FakeConnectionScript& s) { s.breakOverviewAfterLines = 1500; }, 4000, 4000, 3, false}),
    [](const testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.what); });

TEST_F(ScanThreads, TwoServersEightSlotsEachServerTakenOnce) {
    FakeNntpServer first, second;
    for (auto* server : {&first, &second})
        for (int i = 1; i <= 20; ++i) server->AddArticle(Article(i, "file (" + std::to_string(i) + "/20)", "p" + std::to_string(i)));
    UseServers({&first, &second});
    EnableSlots(8);

    Scan();

    EXPECT_EQ(first.Connections(), 1);
    EXPECT_EQ(second.Connections(), 1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].partcount, 20);  // the same articles from both servers count once
    EXPECT_EQ(rows[0].state, STATE_COMPLETE);
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(core.run.m_slotText[slot].Get(), "Ready...") << slot;
}

TEST_F(ScanThreads, AResumePointStaysWithItsServer) {
    // Server A numbers its articles from 1001 and breaks once; server B numbers from 1. After A's
    // break, B must still be scanned from its own first article.
    FakeNntpServer a, b;
    for (int i = 0; i < 10; ++i) {
        a.AddArticle(Article(1001 + i, "from a (" + std::to_string(i + 1) + "/10)", "a" + std::to_string(i)));
        b.AddArticle(Article(1 + i, "from b (" + std::to_string(i + 1) + "/10)", "b" + std::to_string(i)));
    }
    FakeConnectionScript breaking;
    breaking.breakOverviewAfterLines = 5;
    a.QueueScript(breaking);
    UseServers({&a, &b});

    Scan();

    EXPECT_EQ(Xovers(a), (std::vector<std::string>{"XOVER 1001-", "XOVER 1005-"}));
    EXPECT_EQ(Xovers(b), std::vector<std::string>{"XOVER 1-"});
    EXPECT_EQ(Scalar("SELECT partcount FROM attachments WHERE Id='from b '"), 10);
    EXPECT_EQ(Scalar("SELECT partcount FROM attachments WHERE Id='from a '"), 10);
}

// Articles that could not be stored (the disk is full) are read again by the next scan: the
// server's resume point does not pass them.
TEST_F(ScanThreads, ArticlesThatCouldNotBeStoredAreReadAgain) {
    FakeNntpServer server;
    for (int i = 1; i <= 3; ++i) server.AddArticle(Article(i, "old " + std::to_string(i) + " (1/1)", "old" + std::to_string(i)));
    UseServers({&server});
    Scan();
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 3);

    const std::string longSubject(8000, 's');
    for (int i = 4; i <= 6; ++i)
        server.AddArticle(Article(i, longSubject + std::to_string(i) + " (1/1)", "new" + std::to_string(i)));
    // No page may be added to the file: every new article fails to store.
    const int64_t pages = Scalar("PRAGMA page_count");
    group->Database()->Execute("PRAGMA max_page_count = " + std::to_string(pages));
    Scan();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 3);
    EXPECT_TRUE(messages.contains("SQL error: "));

    group->Database()->Execute("PRAGMA max_page_count = 1073741823");
    Scan();
    EXPECT_EQ(Xovers(server), (std::vector<std::string>{"XOVER 1-", "XOVER 3-", "XOVER 3-"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 6);
}

TEST_F(ScanThreads, ARescanResumesEachServerAtItsOwnPoint) {
    FakeNntpServer a, b;  // A numbers its articles from 1001, B from 1
    for (int i = 0; i < 3; ++i) {
        a.AddArticle(Article(1001 + i, "from a " + std::to_string(i) + " (1/1)", "a" + std::to_string(i)));
        b.AddArticle(Article(1 + i, "from b " + std::to_string(i) + " (1/1)", "b" + std::to_string(i)));
    }
    UseServers({&a, &b});
    EnableSlots(2);
    Scan();
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 6);

    b.AddArticle(Article(4, "new on b (1/1)", "b-new"));
    a.AddArticle(Article(1004, "new on a (1/1)", "a-new"));
    Scan();

    EXPECT_EQ(Xovers(a), (std::vector<std::string>{"XOVER 1001-", "XOVER 1003-"}));
    EXPECT_EQ(Xovers(b), (std::vector<std::string>{"XOVER 1-", "XOVER 3-"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 8);
}

TEST_F(ScanThreads, AServerWithoutAKeptPointBelowTheStoredNumbersStartsAtItsFirstArticle) {
    // Headers stored before resume points were kept: the highest number is another server's.
    ASSERT_TRUE(group->Open());
    Attachment old;
    old.Id = old.filename = old.newsgroup = "old";
    MessageVars part;
    part.MessageId = "<old@example>";
    part.attachment = "old";
    part.ArticleId = 5000;
    ASSERT_TRUE(group->AddAttachment(&old, &part));
    FakeNntpServer server;
    for (int i = 1; i <= 3; ++i) server.AddArticle(Article(i, "low (1/1)", "low" + std::to_string(i)));
    UseServers({&server});

    Scan();

    EXPECT_EQ(Xovers(server), std::vector<std::string>{"XOVER 1-"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 4);
}

TEST_F(ScanThreads, MaxHeadersLimitsTheStartAndTheProgress) {
    auto generator = std::make_shared<OverviewGenerator>(1000, 1501);  // 1000 .. 2500
    FakeNntpServer server;
    ServeGenerated(server, generator);
    UseServers({&server});
    core.settings.m_MaxHeaders = 1000;
    int64_t range = 0;
    core.run.m_slotText[0].SetObserver([&](const std::string&) { range = std::max(range, core.run.m_slotProgressRange[0].load()); });

    Scan();

    EXPECT_EQ(Xovers(server), std::vector<std::string>{"XOVER 1500-"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 1001);
    EXPECT_EQ(range, 10);
    EXPECT_EQ(core.run.m_slotProgressPos[0].load(), 0);
}

TEST_F(ScanThreads, RescanStartsAtTheStoredHighestAndClearsNewMarks) {
    FakeNntpServer server;
    server.AddArticle(Article(1, "old (1/1)", "o"));
    UseServers({&server});
    Scan();
    server.AddArticle(Article(2, "new (1/1)", "n"));
    Scan();

    EXPECT_EQ(Xovers(server), (std::vector<std::string>{"XOVER 1-", "XOVER 1-"}));
    EXPECT_EQ(Rows("Id='<o@example>'")[0].isnew, 0);
    EXPECT_EQ(Rows("Id='<n@example>'")[0].isnew, 1);
    EXPECT_EQ(Scalar("SELECT partcount FROM attachments WHERE Id='<o@example>'"), 1);
}

TEST_F(ScanThreads, RefusedGroupAndRefusedXoverShowTheReply) {
    FakeNntpServer server;
    server.AddArticle(Article(1, "a (1/1)", "a"));
    FakeConnectionScript refuseGroup;
    refuseGroup.replies["GROUP"] = "411 No such group";
    server.QueueScript(refuseGroup);
    FakeConnectionScript refuseXover;
    refuseXover.replies["XOVER"] = "502 No permission";
    server.QueueScript(refuseXover);
    UseServers({&server, &server});
    std::vector<std::string> texts;
    core.run.m_slotText[0].SetObserver([&](const std::string& text) { texts.push_back(text); });

    Scan();

    EXPECT_NE(std::find(texts.begin(), texts.end(), "127.0.0.1:Error Setting Group...411 No such group\r"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        std::string("127.0.0.1:Scanning ") + kScanGroup + "... 502 No permission\r"),
              texts.end());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 2000), 1);
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 1000), 1);
}

TEST_F(ScanThreads, FilterKeepsOnlyMatchingLinesAndABadExpressionEndsTheScan) {
    FakeNntpServer server;
    server.AddArticle(Article(1, "song.mp3 (1/2)", "m1"));
    server.AddArticle(Article(2, "movie.avi (1/2)", "v1"));
    UseServers({&server});
    core.settings.m_FilterUse = 1;
    core.settings.m_FilterWords = "MP3";
    Scan();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].Id, "song.mp3 ");

    core.settings.m_UseRegExpFilter = 1;
    core.settings.m_FilterWords = "(unclosed";
    Scan();
    EXPECT_EQ(server.Connections(), 1);  // the second scan never connected
    EXPECT_TRUE(messages.contains("Regular expression:"));
    RegErrorHook = nullptr;
}

// A scan's listing comes in grants of the speed limit's budget, each receive after its wait,
// and every line is stored.
TEST_F(ScanThreads, SpeedLimitWaitsBetweenReceivesOfTheListing) {
    auto generator = std::make_shared<OverviewGenerator>(1, 40);
    FakeNntpServer server;
    ServeGenerated(server, generator);
    UseServers({&server});
    core.settings.m_speedUse = 1;
    core.settings.m_speedLimit = 0;  // 1 KB/s: grants of 256 bytes
    Scan();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages"), 40);
    EXPECT_GE(std::count(waits.begin(), waits.end(), SlotSpeedLimit::kWaitStepMs), 10);
}

TEST_F(ScanThreads, RetentionPurgeKeepsRowsAtTheLimitAndNeverWrapsIntoTheFuture) {
    ASSERT_TRUE(group->Open());
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    auto store = [&](const std::string& id, int64_t date) {
        Attachment a;
        a.Id = a.filename = id;
        a.newsgroup = kScanGroup;
        a.state = STATE_COMPLETE;
        a.date = date;
        group->AddAttachment(&a);
    };
    store("recent", now - 3600);
    store("inside", now - 14 * 86400 + 60);
    store("outside", now - 14 * 86400 - 60);
    UseServers({});  // no server: the threads start and end at once

    core.settings.m_RetentionDays = 30000;  // 82 years: past 32 bits when counted in seconds
    Scan();
    EXPECT_EQ(Rows().size(), 3u);

    core.settings.m_RetentionDays = 14;
    Scan();
    std::vector<std::string> kept;
    for (const auto& row : Rows()) kept.push_back(row.Id);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"inside", "recent"}));
    EXPECT_GT(group->lastscanned, 0);
}

TEST_F(ScanThreads, AGroupWhoseDatabaseCannotOpenIsNotFetched) {
    FakeNntpServer server;
    FakeArticle article = Article(1, "x (1/1)", "x");
    article.group = "queue";  // the server carries a newsgroup of that name
    server.AddArticle(article);
    UseServers({&server});
    group->SetName("queue");  // no newsgroup database may take it: Open refuses
    const std::string refused = "Cannot open the database of queue";

    Scan();
    EXPECT_FALSE(group->IsOpen());
    EXPECT_EQ(ui.statusTexts().back(), refused);
    EXPECT_EQ(group->lastscanned, 0);

    // A scan thread whose group cannot be opened any more ends before it connects as well.
    SlotThreadParam param;
    param.flag = 1;
    param.group = group;
    param.servers = std::make_shared<ScanServerList>(core.run.m_scanServerLock, 1);
    param.filter = std::make_shared<HeaderFilter>();
    core.run.m_running = 1;
    core.ScanThreadProc(param);
    EXPECT_EQ(core.run.m_slotText[0].Get(), refused);
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ScanThreads, AllSlotsBusyPutsAScanTaskAtTheTopOfTheQueue) {
    FakeNntpServer server;
    server.AddArticle(Article(1, "a (1/1)", "a"));
    UseServers({&server});
    EnableSlots(2);
    Attachment waiting;
    waiting.Id = waiting.filename = "waiting download";
    waiting.state = STATE_QUEUED;
    core.m_queue->AddAttachment(&waiting);
    {
        BusySlots busy(core, 2);
        core.ScanGroup(group);
        EXPECT_TRUE(core.run.m_watchThread.IsRunning());
        EXPECT_EQ(server.Connections(), 0);
    }
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(60)));
    core.run.m_watchThread.Join();

    Attachment top;
    ASSERT_TRUE(core.m_queue->GetAt(0, &top, Group::CacheUse::Bypass));
    EXPECT_EQ(top.state, STATE_SCANTASK);
    EXPECT_EQ(top.Id, kScanGroup);
    EXPECT_EQ(top.newsgroup, kScanGroup);
    EXPECT_EQ(top.filename, kScanGroup);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ScanThreads, AScanTaskWithNoFreeSlotRunsOnItsOwnSlot) {
    FakeNntpServer server;
    server.AddArticle(Article(1, "a (1/1)", "a"));
    UseServers({&server});
    EnableSlots(2);
    {
        BusySlots busy(core, 2);
        core.ScanGroup(group, 1);  // as the download thread of slot 1 would
    }
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(60)));
    core.run.m_watchThread.Join();

    EXPECT_EQ(Rows().size(), 1u);
    Attachment top;
    EXPECT_FALSE(core.m_queue->GetAt(0, &top, Group::CacheUse::Bypass));  // not queued again
}

TEST_F(ScanThreads, NoSlotEnabledSaysSoAndQueuesTheScan) {
    FakeNntpServer server;
    UseServers({&server});
    EnableSlots(0);
    Scan();
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"No threads enabled."});
    Attachment top;
    ASSERT_TRUE(core.m_queue->GetAt(0, &top, Group::CacheUse::Bypass));
    EXPECT_EQ(top.state, STATE_SCANTASK);
}
