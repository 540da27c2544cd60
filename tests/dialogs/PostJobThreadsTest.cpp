// The Post Message posting thread: busy from the click on, one post at a time, cancelled by the
// window's close.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "dialogs/ArticleText.h"
#include "dialogs/PostJob.h"
#include "net/skstream.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/PlainConnect.h"
#include "support/WaitFor.h"

namespace {
// The destructor restores the global SocketTimeout, which one test raises.
class PostJobThreads : public testing::Test {
protected:
    ~PostJobThreads() override { SocketTimeout = timeout; }

    // Each call of the returned connector opens a new plain connection to the fake server on
    // loopback.
    PostJob::Connect ConnectTo(const FakeNntpServer& server) {
        Newsserver entry;
        entry.host = "127.0.0.1";
        entry.port = server.port();
        return [entry](StatusText& status, CancelToken& cancel) { return PlainConnect(entry, status, cancel); };
    }
    // Outcomes are delivered from the posting thread, so the vector is only touched under the
    // lock.
    void Done(const PostOutcome& outcome) {
        std::lock_guard guard(lock);
        outcomes.push_back(outcome);
    }
    size_t Outcomes() {
        std::lock_guard guard(lock);
        return outcomes.size();
    }
    // Counts POST commands over every connection the server saw.
    static size_t Posts(const FakeNntpServer& server) {
        size_t count = 0;
        for (const auto& connection : server.Commands())
            for (const auto& line : connection) count += line == "POST";
        return count;
    }

    int64_t timeout = SocketTimeout;
    const std::string wire =
        ArticleText("Newsgroups: alt.test\r\nFrom: a@example.com\r\nSubject: s\r\n\r\nbody\r\n").wire;
    std::mutex lock;
    std::vector<PostOutcome> outcomes;
};

TEST_F(PostJobThreads, TwoQuickClicksPostOnce) {
    FakeNntpServer server;
    PostJob job(ConnectTo(server), [this](const PostOutcome& outcome) { Done(outcome); });
    EXPECT_TRUE(job.Start(wire));
    EXPECT_TRUE(job.Busy());
    // A second Start while busy is refused and posts nothing.
    EXPECT_FALSE(job.Start(wire));
    ASSERT_TRUE(WaitFor([&] { return !job.Busy(); }));
    ASSERT_EQ(Outcomes(), 1u);
    EXPECT_EQ(outcomes[0].result, PostOutcome::Result::Posted);
    // The status stays at the last text the job set during the post.
    EXPECT_EQ(job.Status(), "Posting...");
    EXPECT_EQ(Posts(server), 1u);
    EXPECT_EQ(server.PostedArticles().size(), 1u);

    // Idle again: the same text may be posted once more.
    EXPECT_TRUE(job.Start(wire));
    ASSERT_TRUE(WaitFor([&] { return !job.Busy(); }));
    EXPECT_EQ(Posts(server), 2u);
}

TEST_F(PostJobThreads, NoConnectionGivesNoBoxAndLeavesConnectsText) {
    FakeNntpServer server;
    FakeConnectionScript refusing;
    refusing.greeting = "400 Service unavailable";
    server.SetDefaultScript(refusing);
    PostJob job(ConnectTo(server), [this](const PostOutcome& outcome) { Done(outcome); });
    ASSERT_TRUE(job.Start(wire));
    ASSERT_TRUE(WaitFor([&] { return !job.Busy(); }));
    ASSERT_EQ(Outcomes(), 1u);
    EXPECT_EQ(outcomes[0].result, PostOutcome::Result::NotConnected);
    // NotConnected has an empty message, so no box is shown; the status keeps the connect failure
    // text.
    EXPECT_EQ(outcomes[0].MessageText(), "");
    EXPECT_EQ(job.Status(), "127.0.0.1:Connect Failed!! 400 Service unavailable\r");
}

TEST_F(PostJobThreads, ClosingWhilePostingCancelsAndJoins) {
    SocketTimeout = 60;  // without the cancel the thread would wait this long for the reply
    FakeNntpServer server;
    FakeConnectionScript silent;
    silent.unanswered = {"POST"};
    server.SetDefaultScript(silent);
    {
        PostJob job(ConnectTo(server), [this](const PostOutcome& outcome) { Done(outcome); });
        ASSERT_TRUE(job.Start(wire));
        // Waits until POST has reached the server, so the job is destroyed while waiting for the
        // reply.
        ASSERT_TRUE(WaitFor([&] { return Posts(server) == 1; }));
    }  // the window closes: the job is destroyed
    EXPECT_TRUE(server.WaitForSessionsToEnd());
    // Cancelled through destruction, the job reports no outcome.
    EXPECT_EQ(Outcomes(), 0u);
}
}  // namespace
