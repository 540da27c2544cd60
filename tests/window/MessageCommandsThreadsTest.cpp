// Read Message, Post Message and Properties without a window: the real connections of their
// own against fake news servers on loopback addresses of their own, the rows they mark, and
// slot 1 left alone.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "dialogs/ArticleFetchJob.h"
#include "dialogs/ArticleText.h"
#include "dialogs/CancelToken.h"
#include "dialogs/MessageDialogTexts.h"
#include "dialogs/PostJob.h"
#include "slots/StatusText.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/FakeServerList.h"
#include "support/ProcessSettingsReset.h"
#include "support/WaitFor.h"
#include "window/MessageCommands.h"

namespace {
const char* const kId = "<wanted@example.com>";
const char* const kGroup = "alt.test";

class MessageCommandsThreads : public CommandTest {
protected:
    void TearDown() override {
        fetches.reset();  // its threads end before the servers go
        CommandTest::TearDown();
    }

    FakeNntpServer& AddServer(const std::string& address) {
        FakeNntpServer& fake = StartFakeServer(fakes, servers, address);
        core.settings.SetServers(servers);
        return fake;
    }
    // A server whose port no longer answers.
    void AddServerThatIsDown(const std::string& address) {
        AddServer(address).Stop();
    }
    static void Serve(FakeNntpServer& fake) {
        FakeArticle article;
        article.messageId = kId;
        article.group = kGroup;
        article.number = 7;
        article.subject = "wanted";
        article.body = "Hello\r\n..sig\r\n";
        fake.AddArticle(article);
    }
    static size_t Commands(const FakeNntpServer& fake, const std::string& verb) {
        size_t count = 0;
        for (const auto& connection : fake.Commands())
            for (const std::string& line : connection) count += line.rfind(verb, 0) == 0;
        return count;
    }

    // A newsgroup holding a one-part row (its Id is its message id) and a row of three parts.
    std::shared_ptr<Group> Filled() {
        auto group = Subscribed("alt.binaries.test");
        Attachment single = Make(kId, STATE_COMPLETE, 1);
        single.parts = 1;
        single.newsgroup = kGroup;
        Insert(*group, single);
        StoreFile(*group, "three.bin", 3);
        group->Count();
        return group;
    }

    // --- reading ---
    void StartFetches() {
        fetches = std::make_unique<ArticleFetchJob>(MessageCommands::ReadConnect(), [this](ArticleFetchJob::Event event) {
            std::lock_guard guard(lock);
            if (event.finished) finished.push_back(std::move(event));
        });
    }
    ArticleFetchJob::Event Finished() {
        EXPECT_TRUE(WaitFor([this] {
            std::lock_guard guard(lock);
            return !finished.empty();
        }));
        std::lock_guard guard(lock);
        return finished.empty() ? ArticleFetchJob::Event{} : finished.back();
    }

    // --- posting ---
    std::unique_ptr<PostJob> Poster() {
        return std::make_unique<PostJob>(commands.PostConnect(), [this](const PostOutcome& outcome) {
            std::lock_guard guard(lock);
            posted.push_back(outcome);
        });
    }
    static PostOutcome PostAndWait(PostJob& job, std::vector<PostOutcome>& outcomes, std::mutex& outcomesLock) {
        EXPECT_TRUE(job.Start(ArticleText("Newsgroups: alt.test\nFrom: a@example.com\nSubject: s\n\nbody\n").wire));
        EXPECT_TRUE(WaitFor([&] { return !job.Busy(); }));
        std::lock_guard guard(outcomesLock);
        return outcomes.empty() ? PostOutcome{} : outcomes.back();
    }
    PostOutcome Post(PostJob& job) { return PostAndWait(job, posted, lock); }

    std::vector<std::unique_ptr<FakeNntpServer>> fakes;
    ServerList servers;
    MessageCommands commands{MessageContext::Of(core)};
    std::mutex lock;
    std::vector<ArticleFetchJob::Event> finished;
    std::vector<PostOutcome> posted;
    std::unique_ptr<ArticleFetchJob> fetches;
};
}  // namespace

// The second server (where slot 1's rotation stands) lacks the article, the third gives it. The
// first is never asked, slot 1's index stays where it was, and the row is marked read.
TEST_F(MessageCommandsThreads, ReadingAsksEachServerOnceFromSlotOnesIndex) {
    auto group = Filled();
    AddServer("127.0.0.1");
    AddServer("127.0.0.2");
    Serve(AddServer("127.0.0.3"));
    core.run.m_slotServer[1] = 1;
    StartFetches();
    Attachment row = Row(*group, kId);
    ASSERT_FALSE(MessageCommands::IsMultipart(row));
    const uint64_t fetch = commands.ReadRow(*fetches, group, row);

    const ArticleFetchJob::Event last = Finished();
    EXPECT_EQ(last.fetch, fetch);
    EXPECT_EQ(last.status, kReadyStatus);
    EXPECT_EQ(last.text.substr(last.text.find("\r\n\r\n")), "\r\n\r\nHello\r\n.sig\r\n");
    EXPECT_EQ(fakes[0]->Connections(), 0);
    EXPECT_EQ(Commands(*fakes[1], "ARTICLE"), 1u);
    EXPECT_EQ(core.run.m_slotServer[1].load(), 1);
    WaitForWork();
    EXPECT_EQ(Row(*group, kId).state, STATE_DOWNLOADED);
    EXPECT_EQ(core.run.m_slotEnabled[1].load(), 1);
}

// With ConnectionRetries 1 and the first server down, the second is still tried: each server
// once, whatever the slots' retry setting.
TEST_F(MessageCommandsThreads, OneRetryAndTheFirstServerDownStillReachesTheSecond) {
    core.settings.m_ConnectionRetries = 1;
    auto group = Filled();
    AddServerThatIsDown("127.0.0.1");
    Serve(AddServer("127.0.0.2"));
    StartFetches();
    commands.ReadRow(*fetches, group, Row(*group, kId));
    EXPECT_EQ(Finished().status, kReadyStatus);

    // Posting too.
    auto job = Poster();
    const PostOutcome outcome = Post(*job);
    EXPECT_EQ(outcome.result, PostOutcome::Result::Posted);
    EXPECT_EQ(fakes[1]->PostedArticles().size(), 1u);
    EXPECT_EQ(core.run.m_slotServer[1].load(), 0);
}

// A fetch that fails marks the row read all the same; rows of the queue and the log, and a
// multigroup parent, are never marked.
TEST_F(MessageCommandsThreads, TheRowIsMarkedEvenWhenTheFetchFailsButOnlyInANewsgroup) {
    auto group = Filled();
    StartFetches();
    commands.ReadRow(*fetches, group, Row(*group, kId));
    EXPECT_EQ(Finished().status, kErrorRetrieving);  // no active server
    WaitForWork();
    EXPECT_EQ(Row(*group, kId).state, STATE_DOWNLOADED);

    Attachment queued = Make("<queued@example.com>", STATE_QUEUED, 1);
    Insert(*core.m_queue, queued);
    Attachment failed = Make("<failed@example.com>", STATE_FAILED, 1);
    Insert(*core.m_log, failed);
    Attachment parent = Make("family", STATE_MULTIGROUP, 2);
    Insert(*group, parent);
    EXPECT_FALSE(commands.MarkRead(core.m_queue, queued));
    EXPECT_FALSE(commands.MarkRead(core.m_log, failed));
    EXPECT_FALSE(commands.MarkRead(group, parent));
    EXPECT_FALSE(commands.MarkRead(nullptr, queued));
    WaitForWork();
    EXPECT_EQ(Row(*core.m_queue, queued.Id).state, STATE_QUEUED);
    EXPECT_EQ(Row(*core.m_log, failed.Id).state, STATE_FAILED);
    EXPECT_EQ(Row(*group, "family").state, STATE_MULTIGROUP);
    EXPECT_TRUE(MessageCommands::IsMultipart(Row(*group, "three.bin")));
}

// Properties: the parts come in part order; reading one part changes no row.
TEST_F(MessageCommandsThreads, APartIsReadByItsMessageIdAndNoRowChanges) {
    auto group = Filled();
    Attachment loaded;
    commands.LoadParts(group, Row(*group, "three.bin"), [&](Attachment a) { loaded = std::move(a); });
    WaitForWork();
    ASSERT_EQ(loaded.partsArray.size(), 3u);
    EXPECT_EQ(loaded.partsArray[1].MessageId, "<three.bin.2@test>");

    FakeNntpServer& fake = AddServer("127.0.0.1");
    FakeArticle article;
    article.messageId = "<three.bin.2@test>";
    article.group = kGroup;
    article.number = 2;
    article.body = "=ybegin part=2\r\n";
    fake.AddArticle(article);
    Attachment part = loaded;
    part.Id = loaded.partsArray[1].MessageId;
    StartFetches();
    commands.ReadPart(*fetches, part);
    const ArticleFetchJob::Event last = Finished();
    EXPECT_EQ(last.status, kReadyStatus);
    EXPECT_NE(last.text.find("=ybegin part=2"), std::string::npos);
    WaitForWork();
    EXPECT_EQ(Row(*group, "three.bin").state, STATE_COMPLETE);
}

// 440 to POST: the error box's text, and nothing of the article is sent.
TEST_F(MessageCommandsThreads, ARefusedPostShowsTheErrorAndSendsNoText) {
    FakeNntpServer& fake = AddServer("127.0.0.1");
    FakeConnectionScript notAllowed;
    notAllowed.replies["POST"] = "440 Posting not allowed";
    fake.SetDefaultScript(notAllowed);
    auto job = Poster();
    const PostOutcome outcome = Post(*job);
    EXPECT_EQ(outcome.result, PostOutcome::Result::Refused);
    EXPECT_EQ(outcome.MessageText(), "Error posting message!:\n440 Posting not allowed");
    EXPECT_TRUE(fake.WaitForSessionsToEnd());
    EXPECT_TRUE(fake.PostedArticles().empty());
    ASSERT_EQ(fake.Commands().size(), 1u);
    EXPECT_EQ(Commands(fake, "POST"), 1u);
    EXPECT_EQ(fake.Commands()[0].size(), 2u);  // POST, QUIT: no line of the article
}

// 441 to the article: an error, never a success.
TEST_F(MessageCommandsThreads, ARefusedArticleIsAnError) {
    FakeNntpServer& fake = AddServer("127.0.0.1");
    FakeConnectionScript refusing;
    refusing.postedReply = "441 Posting failed";
    fake.SetDefaultScript(refusing);
    auto job = Poster();
    const PostOutcome outcome = Post(*job);
    EXPECT_EQ(outcome.result, PostOutcome::Result::Refused);
    EXPECT_EQ(outcome.MessageText(), "Error posting message!:\n441 Posting failed");
}

// Two quick clicks on Post! post once; slot 1 is left alone.
TEST_F(MessageCommandsThreads, TwoQuickPostsSendOnePost) {
    FakeNntpServer& fake = AddServer("127.0.0.1");
    core.run.m_slotEnabled[1] = 0;
    auto job = Poster();
    const std::string wire = ArticleText("Newsgroups: alt.test\nFrom: a@example.com\nSubject: s\n\nbody\n").wire;
    EXPECT_TRUE(job->Start(wire));
    EXPECT_FALSE(job->Start(wire));
    ASSERT_TRUE(WaitFor([&] { return !job->Busy(); }));
    EXPECT_EQ(Commands(fake, "POST"), 1u);
    EXPECT_EQ(fake.PostedArticles().size(), 1u);
    EXPECT_EQ(core.run.m_slotEnabled[1].load(), 0);
    EXPECT_EQ(core.run.m_running.load(), 0);
}

// With no active server posting tells the user, as the slots' connect does.
TEST_F(MessageCommandsThreads, PostingWithoutAServerSaysSo) {
    auto job = Poster();
    const PostOutcome outcome = Post(*job);
    EXPECT_EQ(outcome.result, PostOutcome::Result::NotConnected);
    EXPECT_EQ(job->Status(), SlotHandle::kNoServersSelected);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].find(SlotHandle::kNoServersSelected), std::string::npos);
}

// The close: a fetch and a post that wait for silent servers end at the cancel, within the
// join's deadline.
TEST_F(MessageCommandsThreads, TheCloseCancelsAndJoinsPostingAndReading) {
    ProcessSettingsReset reset;
    SocketTimeout = 60;  // without the cancel the threads would wait this long for the replies
    FakeNntpServer& fake = AddServer("127.0.0.1");
    FakeConnectionScript silent;
    silent.unanswered = {"ARTICLE", "POST"};
    fake.SetDefaultScript(silent);
    auto group = Filled();
    StartFetches();
    commands.ReadRow(*fetches, group, Row(*group, kId));
    auto job = Poster();
    ASSERT_TRUE(job->Start(ArticleText("Newsgroups: alt.test\n\nbody\n").wire));
    ASSERT_TRUE(WaitFor([&] { return Commands(fake, "ARTICLE") == 1 && Commands(fake, "POST") == 1; }));

    fetches->Cancel();
    job->Cancel();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    EXPECT_TRUE(fetches->JoinBy(deadline));
    EXPECT_TRUE(job->JoinBy(deadline));
    EXPECT_FALSE(job->Busy());
    std::lock_guard guard(lock);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(posted.empty());
}

// A cancel that comes before the socket exists (the name lookup) still ends the connect: the
// server is never reached.
TEST_F(MessageCommandsThreads, ACancelBeforeTheSocketIsMadeEndsTheConnect) {
    FakeNntpServer& fake = AddServer("127.0.0.1");
    CancelToken cancel;
    cancel.Cancel();
    StatusText status;
    EXPECT_EQ(MessageCommands::ReadConnect()(servers[0], 0, status, cancel), nullptr);
    StatusText postStatus;
    EXPECT_EQ(commands.PostConnect()(postStatus, cancel), nullptr);
    EXPECT_EQ(fake.Connections(), 0);
}
