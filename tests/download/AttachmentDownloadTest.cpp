#include "download/AttachmentDownload.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "slots/SlotSpeedLimit.h"
#include "support/FakeNntpServer.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"
#include "support/SampleEncoders.h"
#include "support/TempDataDir.h"

namespace {
const char* const kHosts[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
constexpr const char* kGroup = "alt.binaries.test";

class AttachmentDownloadTest : public testing::Test {
protected:
    AttachmentDownloadTest() : dir(temp.root() + "/downloads/") {
        std::filesystem::create_directories(dir);
        core.run.m_running = 1;
        core.run.SetWaitHook([this](int slot, int64_t ms) {
            waits.push_back(ms);
            if (onWait) onWait(slot, ms);
        });
        core.run.m_slotText[0].SetObserver([this](const std::string& text) { texts.push_back(text); });
        UseServers(1);
    }

    void UseServers(size_t count) {
        servers.clear();
        ServerList list;
        for (size_t i = 0; i < count; ++i) {
            FakeNntpServer::Options options;
            options.address = kHosts[i];
            servers.push_back(std::make_unique<FakeNntpServer>(options));
            servers.back()->AddGroup(kGroup);
            Newsserver entry;
            entry.host = kHosts[i];
            entry.port = servers.back()->port();
            list.push_back(entry);
        }
        core.settings.SetServers(list);
    }

    // A part of the attachment, stored on the given servers (all when empty) under number n.
    MessageVars AddPart(Attachment& a, int partnum, const std::vector<std::string>& lines,
                        std::vector<size_t> on = {}, int32_t announcedLines = 0) {
        MessageVars part;
        part.MessageId = "<" + a.Id + "." + std::to_string(partnum) + "@test>";
        part.ArticleId = 100 + partnum;
        part.partnum = partnum;
        part.lines = announcedLines;
        const std::string text = ServerText(lines);
        part.bytes = static_cast<int64_t>(text.size());
        if (on.empty())
            for (size_t i = 0; i < servers.size(); ++i) on.push_back(i);
        for (size_t server : on) {
            FakeArticle article;
            article.messageId = part.MessageId;
            article.group = kGroup;
            article.number = part.ArticleId;
            article.body = text;
            servers[server]->AddArticle(article);
        }
        a.partsArray.push_back(part);
        return part;
    }

    Attachment MakeAttachment(const std::string& id, int parts) {
        Attachment a;
        a.Id = id;
        a.filename = "\"" + id + ".bin\" yEnc (1/" + std::to_string(parts) + ")";
        a.parts = parts;
        a.dir = dir;
        a.newsgroup = kGroup;
        return a;
    }

    // A post of `parts` yEnc parts of partBytes each, all on every server but part `missing`.
    Attachment YencAttachment(const std::string& id, int parts, int missing = 0, size_t partBytes = 1000) {
        Attachment a = MakeAttachment(id, parts);
        data = RandomBytes(static_cast<size_t>(parts) * partBytes, 7);
        const auto post = YencPost(data, id + ".bin", partBytes);
        for (int i = 0; i < parts; ++i) {
            if (i + 1 == missing) {
                MessageVars absent;
                absent.MessageId = "<" + id + ".missing@test>";
                absent.partnum = i + 1;
                a.partsArray.push_back(absent);
            } else {
                AddPart(a, i + 1, post[static_cast<size_t>(i)]);
            }
        }
        return a;
    }

    int Download(const Attachment& a, AttachmentDownload::Ending* ending = nullptr) {
        SlotHandle slot = core.Slot(0);
        AttachmentDownload download(slot, a, body, PartialFiles(core.m_queue));
        const AttachmentDownload::Outcome outcome = download.Download(connection);
        if (ending) *ending = outcome.ending;
        outputPath = outcome.outputPath;
        return outcome.Done() ? 1 : 0;
    }

    // The slot is stopped at its first wait for the speed limit, which comes before a receive
    // once the budget's idle credit is spent: a stop while a part arrives.
    void StopAtTheFirstSpeedLimitPause() {
        core.settings.m_speedUse = 1;
        core.settings.m_speedLimit = 0;
        onWait = [this](int slot, int64_t ms) {
            if (ms == SlotSpeedLimit::kWaitStepMs) core.run.RequestStop(slot);
        };
    }

    // The BODY arguments each server received, in order.
    std::vector<std::string> BodyRequests(size_t server) const {
        std::vector<std::string> requests;
        for (const auto& session : servers[server]->Commands())
            for (const auto& command : session)
                if (command.rfind("BODY ", 0) == 0) requests.push_back(command.substr(5));
        return requests;
    }
    std::vector<std::string> RetryTexts() const {
        std::vector<std::string> numbers;
        for (const auto& text : texts) {
            const size_t at = text.rfind(" Error!! Retrying (");
            if (at != std::string::npos) numbers.push_back(text.substr(at + 19, text.size() - at - 19 - 4));
        }
        return numbers;
    }
    std::vector<std::string> Files() const { return FileNamesIn(dir); }

    TempDataDir temp;
    std::string dir;
    RecordingUiPort ui;
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
    std::vector<std::unique_ptr<FakeNntpServer>> servers;
    std::unique_ptr<skstream> connection;
    PartBody body;
    std::vector<std::string> texts;
    std::vector<int64_t> waits;
    std::function<void(int, int64_t)> onWait;
    std::string data;
    std::string outputPath;
};

// While set, a file may not grow past `bytes`: a write beyond fails (SIGXFSZ is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : bytes(bytes) { previous = std::signal(SIGXFSZ, SIG_IGN); }
    ~FileSizeLimit() {
        Lift();
        std::signal(SIGXFSZ, previous);
    }
    bool Set() {
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        return set;
    }
    void Lift() {
        if (set) setrlimit(RLIMIT_FSIZE, &saved);
        set = false;
    }

private:
    rlim_t bytes;
    rlimit saved{};
    bool set = false;
    void (*previous)(int) = SIG_DFL;
};

std::vector<std::string> Countdown(int from) {
    std::vector<std::string> numbers;
    for (int n = from; n >= 0; --n) numbers.push_back(std::to_string(n));
    return numbers;
}

TEST_F(AttachmentDownloadTest, PartsArriveInOrderOnOneConnectionIntoOneFile) {
    const Attachment a = YencAttachment("three", 3);
    AttachmentDownload::Ending ending;
    EXPECT_EQ(Download(a, &ending), 1);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Done);
    EXPECT_EQ(outputPath, dir + "three.bin");
    EXPECT_EQ(ReadFile(dir + "three.bin"), data);
    EXPECT_EQ(BodyRequests(0), (std::vector<std::string>{"<three.1@test>", "<three.2@test>", "<three.3@test>"}));
    EXPECT_EQ(servers[0]->Connections(), 1);
    EXPECT_EQ(core.run.m_slotProgressRange[0].load(), 3);
    EXPECT_EQ(core.run.m_slotProgressPos[0].load(), 3);
    ASSERT_TRUE(connection);  // kept for the next attachment
    EXPECT_NE(std::find(texts.begin(), texts.end(), "127.0.0.1:" + a.filename + " (2/3)"), texts.end());
    EXPECT_TRUE(RetryTexts().empty());
    EXPECT_EQ(core.run.m_slotBytes[0].value.load(), core.run.m_slotRemaining[0].value.load() * -1);
    EXPECT_GT(core.run.m_slotBytes[0].value.load(), 3000);
}

// A part arrives whole into one buffer, however long its lines: no line is cut at a buffer's
// size, and nothing needs a second attempt.
TEST_F(AttachmentDownloadTest, LongLinesArriveWhole) {
    Attachment a = MakeAttachment("long", 2);
    data = RandomBytes(20000, 5);
    const auto post = YencPost(data, "long.bin", 10000, 4000);
    for (int i = 0; i < 2; ++i) AddPart(a, i + 1, post[static_cast<size_t>(i)]);
    EXPECT_EQ(Download(a), 1);
    EXPECT_EQ(ReadFile(dir + "long.bin"), data);
    EXPECT_EQ(BodyRequests(0).size(), 2u);
    EXPECT_EQ(servers[0]->Connections(), 1);
}

// Two servers and ConnectionRetries 8: a part missing everywhere is asked for 18 times, going
// round the servers, and the retry texts count down from 17 to 0. With SkipMissing the next part
// follows and the file is kept, but the attachment is failed: the file is not whole.
TEST_F(AttachmentDownloadTest, RetriesThenSkipOrStop) {
    struct Case {
        int skipMissing;
        int result;
        AttachmentDownload::Ending ending;
        bool thirdPartFetched;
    };
    for (const Case c : {Case{1, 0, AttachmentDownload::Ending::Failed, true},
                         Case{0, 0, AttachmentDownload::Ending::MissingPart, false}}) {
        SCOPED_TRACE(c.skipMissing);
        UseServers(2);
        texts.clear();
        waits.clear();
        connection.reset();
        core.run.m_slotServer[0] = 0;
        core.settings.m_ConnectionRetries = 8;
        core.settings.m_SkipMissing = c.skipMissing;
        const Attachment a = YencAttachment("gap" + std::to_string(c.skipMissing), 3, 2);
        AttachmentDownload::Ending ending;
        EXPECT_EQ(Download(a, &ending), c.result);
        EXPECT_EQ(ending, c.ending);
        EXPECT_EQ(RetryTexts(), Countdown(17));
        const std::string missing = a.partsArray[1].MessageId;
        const auto first = BodyRequests(0), second = BodyRequests(1);
        EXPECT_EQ(std::count(first.begin(), first.end(), missing), 9);
        EXPECT_EQ(std::count(second.begin(), second.end(), missing), 9);
        const bool thirdFetched = std::count(first.begin(), first.end(), a.partsArray[2].MessageId) +
                                      std::count(second.begin(), second.end(), a.partsArray[2].MessageId) ==
                                  1;
        EXPECT_EQ(thirdFetched, c.thirdPartFetched);
        // Each refusal pauses 1 s, each failed attempt 2 s, and so does a failed attachment.
        EXPECT_EQ(std::count(waits.begin(), waits.end(), 1000), 18);
        EXPECT_EQ(std::count(waits.begin(), waits.end(), 2000), 18 + c.skipMissing);
        // A missing part is not a stop by the user.
        EXPECT_EQ(core.run.m_slotStop[0].load(), 0);
        EXPECT_EQ(core.run.m_slotProgressPos[0].load(), c.thirdPartFetched ? 2 : 1);  // good parts only
        if (c.skipMissing) {
            // Each part at its place: the missing one leaves a gap of its own length, and the
            // file has the size the headers announce.
            EXPECT_EQ(ReadFile(dir + a.Id + ".bin"), data.substr(0, 1000) + std::string(1000, '\0') + data.substr(2000));
            EXPECT_TRUE(texts.back().ends_with(" Error!!"));
        }
    }
}

// The largest number of retries the Options accept, over three servers: the count of attempts
// (almost three thousand million) is kept whole, so a part missing on the first server is
// fetched from the next.
TEST_F(AttachmentDownloadTest, TheLargestRetriesOverThreeServers) {
    UseServers(3);
    core.settings.m_ConnectionRetries = 999999999;
    core.settings.m_SkipMissing = 0;
    Attachment a = MakeAttachment("many", 1);
    data = RandomBytes(1000, 3);
    AddPart(a, 1, YencPost(data, "many.bin", 1000)[0], {1});
    EXPECT_EQ(Download(a), 1);
    EXPECT_EQ(RetryTexts(), std::vector<std::string>{"2999999998"});
    EXPECT_TRUE(ReadFile(dir + "many.bin") == data);
}

// A body shorter than the overview announced is taken only on the attempt made with counter 0.
TEST_F(AttachmentDownloadTest, ShortBodyIsAcceptedOnlyOnTheCounterZeroAttempt) {
    struct Case {
        int32_t announced;
        int requests;
    };
    core.settings.m_ConnectionRetries = 2;  // one server: counters 2, 1, 0
    int index = 0;
    for (const Case c : {Case{0, 1}, Case{6, 1}, Case{7, 1}, Case{8, 3}, Case{500, 3}}) {
        SCOPED_TRACE(c.announced);
        Attachment a = MakeAttachment("short" + std::to_string(index++), 1);
        // Header, part line, 3 data lines and trailer; with the "." line 7 lines are read.
        data = RandomBytes(300, 3);
        AddPart(a, 1, YencPost(data, a.Id + ".bin", 300)[0], {}, c.announced);
        const auto before = BodyRequests(0).size();
        EXPECT_EQ(Download(a), 1);
        EXPECT_EQ(BodyRequests(0).size() - before, static_cast<size_t>(c.requests));
        EXPECT_EQ(ReadFile(dir + a.Id + ".bin"), data);
    }
}

TEST_F(AttachmentDownloadTest, UndecodablePartOneThenYencPartTwoWritesOnlyPartTwo) {
    Attachment a = MakeAttachment("mixed", 2);
    AddPart(a, 1, {"just some text", "nothing encoded here"});
    data = RandomBytes(1000, 9);
    AddPart(a, 2, YencPost(data, "mixed.bin", 1000)[0]);
    AttachmentDownload::Ending ending;
    EXPECT_EQ(Download(a, &ending), 1);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Done);
    EXPECT_EQ(Files(), std::vector<std::string>{"mixed.bin"});
    EXPECT_EQ(ReadFile(dir + "mixed.bin"), data);
}

TEST_F(AttachmentDownloadTest, NothingDecodableOrNoPartsIsFailed) {
    Attachment text = MakeAttachment("text", 1);
    AddPart(text, 1, {"hello", "world"});
    const Attachment empty = MakeAttachment("empty", 0);
    for (const Attachment* a : std::vector<const Attachment*>{&text, &empty}) {
        SCOPED_TRACE(a->Id);
        texts.clear();
        AttachmentDownload::Ending ending;
        EXPECT_EQ(Download(*a, &ending), 0);
        EXPECT_EQ(ending, AttachmentDownload::Ending::Failed);
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(texts.back().ends_with(" Error!!"));
        EXPECT_TRUE(Files().empty());
    }
}

// Every part missing with SkipMissing: nothing was decoded, so nothing is done.
TEST_F(AttachmentDownloadTest, EveryPartSkippedIsFailed) {
    core.settings.m_ConnectionRetries = 1;
    const Attachment a = YencAttachment("gone", 1, 1);
    AttachmentDownload::Ending ending;
    EXPECT_EQ(Download(a, &ending), 0);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Failed);
}

TEST_F(AttachmentDownloadTest, FullDiskFailsTheAttachment) {
    // The disk is full from the first byte.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    std::filesystem::create_symlink("/dev/full", dir + "full.bin");
    AttachmentDownload::Ending ending;
    EXPECT_EQ(Download(YencAttachment("full", 2), &ending), 0);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Failed);
    EXPECT_TRUE(texts.back().ends_with(" Error!!"));
}

TEST_F(AttachmentDownloadTest, WriteFailingInALaterPartFailsTheAttachment) {
    // The file may not grow past 1500 bytes: part 1 is written, part 2 is cut short.
    const Attachment a = YencAttachment("limited", 3);
    FileSizeLimit limit(1500);
    ASSERT_TRUE(limit.Set());
    AttachmentDownload::Ending ending;
    const int result = Download(a, &ending);
    limit.Lift();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Failed);
    EXPECT_EQ(ReadFile(dir + "limited.bin").size(), 1500u);
    EXPECT_EQ(BodyRequests(0).size(), 3u);
}

// The first part is recognised but cannot be written (the file may not grow); by the time the
// second part arrives the disk takes writes again. The file lacks the first part's data, so the
// attachment is failed, not done.
TEST_F(AttachmentDownloadTest, WriteFailingOnTheFirstPartFailsTheAttachment) {
    const Attachment a = YencAttachment("firstcut", 2);
    FileSizeLimit limit(500);
    ASSERT_TRUE(limit.Set());
    // The speed limit's waits come while a body arrives: during the second one, lift the limit.
    core.settings.m_speedUse = 1;
    core.settings.m_speedLimit = 0;
    onWait = [&](int, int64_t ms) {
        if (ms != SlotSpeedLimit::kWaitStepMs || core.run.m_slotText[0].Get().find("(2/2)") == std::string::npos) return;
        limit.Lift();
        core.settings.m_speedUse = 0;
    };
    AttachmentDownload::Ending ending;
    const int result = Download(a, &ending);
    limit.Lift();
    EXPECT_EQ(BodyRequests(0).size(), 2u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Failed);
}

// A stop while a part arrives: the part is not decoded and the result is 0. The stop comes
// from a wait for the speed limit, between two receives of the part.
TEST_F(AttachmentDownloadTest, StopInTheMiddleOfAPart) {
    const Attachment a = YencAttachment("stopped", 1, 0, 200000);
    StopAtTheFirstSpeedLimitPause();
    AttachmentDownload::Ending ending;
    EXPECT_EQ(Download(a, &ending), 0);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Stopped);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(RetryTexts().empty());
}

// Under the limit a part arrives in grants of the shared budget, each receive after its wait;
// the pieces make the file whole.
TEST_F(AttachmentDownloadTest, SpeedLimitReadsInGrantsAndTheFileIsWhole) {
    const Attachment a = YencAttachment("slow", 2, 0, 3000);
    core.settings.m_speedUse = 1;
    core.settings.m_speedLimit = 1;
    EXPECT_EQ(Download(a), 1);
    EXPECT_EQ(ReadFile(dir + "slow.bin"), data);
    // 1 KB/s gives grants of 256 bytes: each part's 3 KB take a dozen, each after its wait.
    EXPECT_GE(std::count(waits.begin(), waits.end(), SlotSpeedLimit::kWaitStepMs), 20);
}

TEST_F(AttachmentDownloadTest, BrokenBodyIsRetriedNotTakenAsAPart) {
    FakeConnectionScript cut;
    cut.breakBodyAfterBytes = 500;
    servers[0]->QueueScript(cut);
    const Attachment a = YencAttachment("cut", 1);
    EXPECT_EQ(Download(a), 1);
    EXPECT_EQ(RetryTexts(), std::vector<std::string>{"5"});  // 1 server x 4 retries, first attempt
    EXPECT_EQ(ReadFile(dir + "cut.bin"), data);
    EXPECT_EQ(servers[0]->Connections(), 2);
}

// A server that ends every connection after two articles, while the next request is already on
// its way: the unanswered part is asked for again on the next connection, and every part lands
// once, in its place.
TEST_F(AttachmentDownloadTest, ServerThatClosesAfterTwoArticlesLosesNothing) {
    FakeConnectionScript twoEach;
    twoEach.closeAfterArticles = 2;
    servers[0]->SetDefaultScript(twoEach);
    core.settings.m_ConnectionRetries = 1;
    const Attachment a = YencAttachment("twoeach", 6);
    EXPECT_EQ(Download(a), 1);
    EXPECT_EQ(ReadFile(dir + "twoeach.bin"), data);
    const auto sessions = servers[0]->Commands();
    ASSERT_EQ(sessions.size(), 3u);
    for (size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(sessions[i].empty());
        EXPECT_EQ(sessions[i].front(), "BODY " + a.partsArray[2 * i].MessageId);  // the first part not yet whole
    }
}

// A stop while a part's reply is being read leaves no connection with a reply unread: the next
// attachment starts on a fresh one, without a failed attempt. The stop comes from a wait for
// the speed limit, as the part arrives.
TEST_F(AttachmentDownloadTest, StopMidPartHandsNoConnectionOn) {
    const Attachment stopped = YencAttachment("cutoff", 3, 0, 200000);
    StopAtTheFirstSpeedLimitPause();
    AttachmentDownload::Ending ending;
    EXPECT_EQ(Download(stopped, &ending), 0);
    EXPECT_EQ(ending, AttachmentDownload::Ending::Stopped);
    EXPECT_EQ(connection, nullptr);

    onWait = nullptr;
    core.settings.m_speedUse = 0;
    core.run.m_slotStop[0] = 0;
    texts.clear();
    const Attachment next = YencAttachment("after", 2);
    EXPECT_EQ(Download(next), 1);
    EXPECT_EQ(ReadFile(dir + "after.bin"), data);
    EXPECT_TRUE(RetryTexts().empty());
    EXPECT_EQ(servers[0]->Connections(), 2);
}

TEST_F(AttachmentDownloadTest, UseFirstServerGoesBackToServerZero) {
    UseServers(2);
    struct Case {
        int useFirstServer;
        std::vector<size_t> secondServerParts;  // parts fetched from server 1
    };
    int index = 0;
    for (const Case& c : {Case{0, {1, 2}}, Case{1, {1}}, Case{2, {1, 2}}}) {
        SCOPED_TRACE(c.useFirstServer);
        core.settings.m_UseFirstServer = c.useFirstServer;
        core.run.m_slotServer[0] = 1;
        connection.reset();
        const Attachment a = YencAttachment("first" + std::to_string(index++), 2);
        const auto before = BodyRequests(1).size();
        EXPECT_EQ(Download(a), 1);
        EXPECT_EQ(BodyRequests(1).size() - before, c.secondServerParts.size());
        EXPECT_EQ(core.run.m_slotServer[0].load(), c.useFirstServer == 0 ? 1 : 0);
        EXPECT_EQ(connection == nullptr, c.useFirstServer == 2);
    }
}

TEST_F(AttachmentDownloadTest, ArticleNumbersWithTheGroupSelected) {
    core.settings.m_SetGroup = 1;
    core.settings.m_UseArticleId = 1;
    const Attachment a = YencAttachment("numbered", 2);
    EXPECT_EQ(Download(a), 1);
    EXPECT_EQ(ReadFile(dir + "numbered.bin"), data);
    const auto session = servers[0]->Commands().at(0);
    EXPECT_EQ(session, (std::vector<std::string>{"GROUP alt.binaries.test", "BODY 101", "BODY 102"}));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "127.0.0.1:Setting Group..."), texts.end());
}

// Article numbers count within a group: an attachment of another group that follows on the same
// connection must not be fetched by its numbers from the group the one before selected.
TEST_F(AttachmentDownloadTest, ArticleNumbersOfTheNextAttachmentComeFromItsOwnGroup) {
    core.settings.m_SetGroup = 1;
    core.settings.m_UseArticleId = 1;
    const Attachment first = YencAttachment("first", 1);
    const std::string firstData = data;
    EXPECT_EQ(Download(first), 1);
    ASSERT_NE(connection, nullptr);

    constexpr const char* kOtherGroup = "alt.binaries.other";
    servers[0]->AddGroup(kOtherGroup);
    Attachment second = MakeAttachment("second", 1);
    second.newsgroup = kOtherGroup;
    const std::string secondData = RandomBytes(1000, 8);
    MessageVars part;
    part.MessageId = "<second.1@test>";
    part.ArticleId = first.partsArray[0].ArticleId;  // the same number, in the other group
    part.partnum = 1;
    FakeArticle article;
    article.messageId = part.MessageId;
    article.group = kOtherGroup;
    article.number = part.ArticleId;
    article.body = ServerText(YencPost(secondData, "second.bin", 1000)[0]);
    part.bytes = static_cast<int64_t>(article.body.size());
    servers[0]->AddArticle(article);
    second.partsArray.push_back(part);

    EXPECT_EQ(Download(second), 1);
    EXPECT_TRUE(ReadFile(dir + "second.bin") == secondData) << "the other group's article was written";
    EXPECT_TRUE(ReadFile(dir + "first.bin") == firstData);
    EXPECT_EQ(servers[0]->Commands().at(0), (std::vector<std::string>{"GROUP alt.binaries.test", "BODY 101",
                                                                      "GROUP alt.binaries.other", "BODY 101"}));
}

TEST_F(AttachmentDownloadTest, ArticleNumberUnknownFailsEveryAttempt) {
    core.settings.m_UseArticleId = 1;
    core.settings.m_ConnectionRetries = 1;
    core.settings.m_SkipMissing = 0;
    Attachment a = YencAttachment("nonumber", 1);
    a.partsArray[0].ArticleId = 0;
    EXPECT_EQ(Download(a), 0);
    EXPECT_TRUE(BodyRequests(0).empty());
    EXPECT_EQ(RetryTexts(), Countdown(2));
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.ends_with(" No article number known"); }),
              texts.end());
}

TEST_F(AttachmentDownloadTest, RefusedGroupDropsTheConnection) {
    core.settings.m_SetGroup = 1;
    core.settings.m_ConnectionRetries = 1;
    core.settings.m_SkipMissing = 0;
    Attachment a = YencAttachment("nogroup", 1);
    a.newsgroup = "alt.not.there";
    EXPECT_EQ(Download(a), 0);
    EXPECT_EQ(servers[0]->Connections(), 3);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "127.0.0.1:Error Setting Group...Retrying..."), texts.end());
}

}  // namespace
