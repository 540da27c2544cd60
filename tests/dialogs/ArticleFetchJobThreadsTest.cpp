// The Read Message fetching thread: events carry the fetch's number, and a second Read cancels
// the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/ArticleFetchJob.h"
#include "dialogs/ArticleReader.h"
#include "dialogs/CrLfLines.h"
#include "dialogs/MessageDialogTexts.h"
#include "dialogs/ViewMessageModel.h"
#include "net/skstream.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/PlainConnect.h"
#include "support/WaitFor.h"

namespace {
// The article and every fetch use this one message-id, and the server finds the article by it.
const char* const kId = "<article@example.com>";

class ArticleFetchJobThreads : public testing::Test {
protected:
    // The serving server holds one article whose subject is in Latin-1 and whose body starts with
    // a doubled dot, which the reader undoes.
    ArticleFetchJobThreads() {
        FakeArticle article;
        article.messageId = kId;
        article.group = "alt.test";
        article.number = 1;
        article.subject = "caf\xE9";  // Latin-1
        article.body = "..sig\r\n";
        serving.AddArticle(article);
    }
    // Tests that change the global SocketTimeout get it back here, from the value kept in timeout
    // when the fixture was made.
    ~ArticleFetchJobThreads() override { SocketTimeout = timeout; }

    // Builds a one-entry server list pointing at a fake server on the loopback address.
    static ServerListSnapshot List(const FakeNntpServer& server) {
        Newsserver entry;
        entry.host = "127.0.0.1";
        entry.port = server.port();
        return std::make_shared<const ServerList>(ServerList{entry});
    }
    // Events arrive from the job's thread; copying under the lock gives a stable snapshot to scan.
    std::vector<ArticleFetchJob::Event> Events() {
        std::lock_guard guard(lock);
        return events;
    }
    // A fetch counts as done only once one of its own events, matched by number, is marked
    // finished.
    bool Finished(uint64_t fetch) {
        for (const auto& event : Events())
            if (event.fetch == fetch && event.finished) return true;
        return false;
    }

    int64_t timeout = SocketTimeout;
    FakeNntpServer serving;
    std::mutex lock;
    std::vector<ArticleFetchJob::Event> events;
    // The connect function opens a plain socket to the chosen server; the event callback may run
    // on the job's thread, so it appends under the lock.
    ArticleFetchJob job{[](const Newsserver& server, size_t, StatusText& status,
                           CancelToken& cancel) { return PlainConnect(server, status, cancel); },
                        [this](ArticleFetchJob::Event event) {
                            std::lock_guard guard(lock);
                            events.push_back(std::move(event));
                        }};
};

TEST_F(ArticleFetchJobThreads, TheTextComesWithTheLastStatusAsDisplayText) {
    // Start returns the new fetch's number, which Current then reports until the next Start.
    const uint64_t fetch = job.Start({kId, "alt.test", false}, List(serving), 0);
    EXPECT_EQ(fetch, job.Current());
    ASSERT_TRUE(WaitFor([&] { return Finished(fetch); }));
    job.Stop();
    const auto all = Events();
    const auto& last = all.back();
    EXPECT_TRUE(last.finished);
    EXPECT_EQ(last.status, "Ready...");
    // The Latin-1 subject comes back converted to UTF-8.
    EXPECT_NE(last.text.find("Subject: caf\xC3\xA9\r\n"), std::string::npos) << last.text;
    // The body follows the blank line with its doubled dot undone.
    EXPECT_EQ(last.text.substr(last.text.find("\r\n\r\n")), "\r\n\r\n.sig\r\n");
    // Every event before the last carries a status only, with no text.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_FALSE(all[i].finished);
        EXPECT_EQ(all[i].text, "");
    }
    EXPECT_EQ(all.front().status, "Connecting to 127.0.0.1...");
}

TEST_F(ArticleFetchJobThreads, ASecondReadCancelsTheFirstAndDropsItsEvents) {
    SocketTimeout = 60;  // without the cancel the first fetch would wait this long for its reply
    FakeNntpServer silent;
    FakeConnectionScript script;
    // The silent server never answers ARTICLE, so the first fetch waits on its reply until it is
    // cancelled.
    script.unanswered = {"ARTICLE"};
    silent.SetDefaultScript(script);

    const uint64_t first = job.Start({kId, "alt.test", false}, List(silent), 0);
    // Waiting until the ARTICLE command has arrived makes sure the first fetch is blocked on its
    // reply before the second Start.
    ASSERT_TRUE(WaitFor([&] {
        const auto commands = silent.Commands();
        return !commands.empty() && commands[0].size() == 1 && commands[0][0] == std::string("ARTICLE ") + kId;
    }));
    const uint64_t second = job.Start({kId, "alt.test", false}, List(serving), 0);
    // Fetch numbers grow, which is how the newer fetch's events are told apart from the old.
    EXPECT_GT(second, first);
    ASSERT_TRUE(WaitFor([&] { return Finished(second); }));
    // The first fetch's connection was shut down at once: its session on the server has ended.
    EXPECT_TRUE(silent.WaitForSessionsToEnd());
    job.Stop();
    // No finished event of the first fetch reaches the callback, even once Stop has joined.
    for (const auto& event : Events()) EXPECT_FALSE(event.fetch == first && event.finished);
}

TEST_F(ArticleFetchJobThreads, StopCancelsAndJoins) {
    SocketTimeout = 60;
    FakeNntpServer silent;
    FakeConnectionScript script;
    script.unanswered = {"ARTICLE"};
    silent.SetDefaultScript(script);
    const uint64_t fetch = job.Start({kId, "alt.test", false}, List(silent), 0);
    // As above, Stop is called only once the fetch is stuck waiting for its reply.
    ASSERT_TRUE(WaitFor([&] { return silent.Commands().size() == 1 && silent.Commands()[0].size() == 1; }));
    job.Stop();
    EXPECT_TRUE(silent.WaitForSessionsToEnd());
    // A stopped fetch never reports finished.
    EXPECT_FALSE(Finished(fetch));
}

// Articles made to stall the window: what the fetch hands over is at most the cap's worth of
// text, in lines of at most ViewMessageModel::kLineBytes bytes, with a note when it was cut.
TEST(ArticleFetchJobHostileThreads, HugeLinesAndEndlessBodiesComeCutAndBroken) {
    FakeConnectionScript endless;
    endless.endlessBody = true;
    // The 100 KB line fits under the cap and is only broken into shorter lines; the 30 MB line and
    // the endless body reach the cap and end with the too-large status and the cut note.
    const struct {
        const char* name;
        std::string body;
        FakeConnectionScript script;
        const char* status;
        bool cut;
    } cases[] = {
        {"a 100 KB line", "a\r\n" + std::string(100000, 'x') + "\r\nz\r\n", {}, "Ready...", false},
        {"a 30 MB line", std::string(30000000, 'y') + "\r\n", {}, kArticleTooLarge, true},
        {"an endless body", "it goes on\r\n", endless, kArticleTooLarge, true},
    };
    for (const auto& c : cases) {
        FakeNntpServer server;
        server.SetDefaultScript(c.script);
        FakeArticle article;
        article.messageId = kId;
        article.group = "alt.test";
        article.number = 1;
        article.sharedBody = std::make_shared<const std::string>(c.body);
        server.AddArticle(article);
        std::mutex lock;
        std::optional<ArticleFetchJob::Event> last;
        ArticleFetchJob job([](const Newsserver& to, size_t, StatusText& status,
                               CancelToken& cancel) { return PlainConnect(to, status, cancel); },
                            [&](ArticleFetchJob::Event event) {
                                std::lock_guard guard(lock);
                                // Only the finished event is kept, so last having a value shows
                                // the fetch has ended.
                                if (event.finished) last = std::move(event);
                            });
        Newsserver entry;
        entry.host = "127.0.0.1";
        entry.port = server.port();
        job.Start({kId, "alt.test", false}, std::make_shared<const ServerList>(ServerList{entry}), 0);
        ASSERT_TRUE(WaitFor([&] {
            std::lock_guard guard(lock);
            return last.has_value();
        })) << c.name;
        job.Stop();
        EXPECT_EQ(last->status, c.status) << c.name;
        // The text stays within twice the cap; a cut one still holds over half the cap, and a
        // whole one more than the 100,000-byte line.
        EXPECT_LE(last->text.size(), 2 * kArticleCapBytes) << c.name;
        EXPECT_GT(last->text.size(), c.cut ? kArticleCapBytes / 2 : 100000) << c.name;
        const std::string note = std::string(ViewMessageModel::kCutNote) + "\r\n";
        EXPECT_EQ(last->text.ends_with(note), c.cut) << c.name;
        size_t longest = 0;
        // Every line, split on CR LF, must fit within kLineBytes, so long lines have been broken
        // up.
        for (std::string_view line : SplitLines(last->text)) longest = std::max(longest, line.size());
        EXPECT_LE(longest, ViewMessageModel::kLineBytes) << c.name;
    }
}
}  // namespace
