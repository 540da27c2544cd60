// A retrieval on its own thread, stopped by the page while it waits for the server.
#include "options/GroupListJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "GroupListFixture.h"
#include "app/FinishingThreads.h"
#include "options/GroupsPageModel.h"

namespace {
class GroupListJobThreads : public GroupListFixture {
protected:
    // A time-out far longer than the test may take: only the stop's shutdown can end the wait.
    GroupListJobThreads() : GroupListFixture(600) {}
    void SetUp() override {
        GroupListFixture::SetUp();
        subscribed.emplace_back();
        subscribed.back().SetName("alt.sub");
        subscribed.back().SetDownloadDir("/d/");
        subscribed.back().state = 1;
    }

    // Waits (polling the store the page shares) until the worker has stored the row.
    bool WaitForRow(const std::string& name) {
        Group row;
        for (int i = 0; i < 2000; ++i) {
            if (store->GetByName(name, &row)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::vector<Group> subscribed;
};
}  // namespace

TEST_F(GroupListJobThreads, StopDuringTheListKeepsTheSubscriptions) {
    FakeConnectionScript script;
    script.replies["LIST"] = "215 Newsgroups follow\r\nalt.a 2 1 y";  // then nothing more
    server.QueueScript(script);
    std::promise<GroupListOutcome> done;
    GroupListJob job(store, ConnectWithoutLogIn);
    ASSERT_TRUE(job.Start(servers, subscribed, {}, [&](const GroupListOutcome& o) { done.set_value(o); }));
    EXPECT_FALSE(job.Start(servers, subscribed, {}, {})) << "one retrieval at a time";
    ASSERT_TRUE(WaitForRow("alt.a"));

    job.Stop();
    job.Join();
    const GroupListOutcome outcome = done.get_future().get();
    EXPECT_FALSE(job.Running());
    EXPECT_EQ(outcome.result, GroupListOutcome::Result::Stopped);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(outcome.countText, "1");
    Group sub;
    ASSERT_EQ(store->GetByName("alt.sub", &sub), 1);
    EXPECT_EQ(sub.state, 1);
    EXPECT_EQ(sub.DownloadDir(), "/d/");
    EXPECT_EQ(store->Count(), 2);
}

TEST_F(GroupListJobThreads, StopBeforeTheReplyLeavesTheStoreAlone) {
    Group kept;
    kept.SetName("keep.me");
    ASSERT_EQ(store->AddGroup(&kept, false), 1);
    FakeConnectionScript script;
    script.unanswered.insert("LIST");
    server.QueueScript(script);
    std::promise<GroupListOutcome> done;
    std::promise<void> connecting;
    {
        GroupListJob job(store, ConnectWithoutLogIn);
        ASSERT_TRUE(job.Start(
            servers, subscribed,
            [&](const GroupListProgress& p) {
                if (p.countText == "Connecting...") connecting.set_value();
            },
            [&](const GroupListOutcome& o) { done.set_value(o); }));
        connecting.get_future().wait();
        // The destructor stops and joins, wherever the worker is.
    }
    const GroupListOutcome outcome = done.get_future().get();
    EXPECT_EQ(outcome.result, GroupListOutcome::Result::Stopped);
    EXPECT_EQ(store->Count(), 1);
    Group row;
    EXPECT_EQ(store->GetByName("keep.me", &row), 1);
}

TEST_F(GroupListJobThreads, JobRunsAgainAfterItEnded) {
    server.AddGroup("alt.a");
    GroupListJob job(store, ConnectWithoutLogIn);
    for (int run = 0; run < 2; ++run) {
        std::promise<GroupListOutcome> done;
        ASSERT_TRUE(job.Start(servers, subscribed, {}, [&](const GroupListOutcome& o) { done.set_value(o); }));
        EXPECT_EQ(done.get_future().get().result, GroupListOutcome::Result::Complete);
        job.Join();
    }
    EXPECT_EQ(store->Count(), 2);
}

// A stop while the first server keeps the connect waiting ends the walk: the next server is
// never tried.
TEST_F(GroupListJobThreads, StopDuringAConnectEndsTheWalk) {
    FakeConnectionScript silent;
    silent.greeting.reset();
    server.QueueScript(silent);
    FakeNntpServer next;
    next.AddGroup("alt.next");
    const ServerList walk = {servers.front(), Newsserver{"", "", "127.0.0.1", 0, next.port(), 0}};
    std::promise<GroupListOutcome> done;
    GroupListJob job(store, GroupListRetrieval::ConnectAndLogIn);
    ASSERT_TRUE(job.Start(walk, subscribed, {}, [&](const GroupListOutcome& o) { done.set_value(o); }));
    for (int i = 0; i < 2000 && server.Connections() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.Connections(), 1);

    job.Stop();
    job.Join();
    EXPECT_EQ(done.get_future().get().result, GroupListOutcome::Result::Stopped);
    EXPECT_EQ(next.Connections(), 0);
}

// The page's Cancel returns while the worker still waits for the database (as on a long commit),
// and nothing of the worker reaches the page afterwards: it ends on its own among the finishing
// threads, and the close joins it.
TEST_F(GroupListJobThreads, CancelReturnsAtOnceAndTheWorkerEndsOnItsOwn) {
    FakeConnectionScript endless;
    endless.listNeverEnds = true;
    endless.lineIntervalMs = 1;
    server.QueueScript(endless);
    FinishingThreads finishing;
    auto page = std::make_unique<GroupsPageModel>(store, nullptr, "", false, GroupsPageModel::Use::Full, &finishing);
    ASSERT_TRUE(page->Init({}));
    std::atomic<bool> cancelled{false};
    std::atomic<int> heardAfterCancel{0};
    ASSERT_TRUE(page->StartRetrieval(
        servers, ConnectWithoutLogIn, [&](const GroupListProgress&) { heardAfterCancel += cancelled ? 1 : 0; },
        [&](const GroupListOutcome&) { heardAfterCancel += cancelled ? 1 : 0; }));
    ASSERT_TRUE(WaitForRow("alt.endless.1"));

    // Another user of the database holds it: the worker waits at its next statement.
    const std::shared_ptr<SqlDatabase> database = store->Database();
    ASSERT_TRUE(database);
    std::promise<void> holding, release;
    std::thread busy([&, released = release.get_future()] {
        std::lock_guard guard(database->lock);
        holding.set_value();
        released.wait_for(std::chrono::seconds(10));  // only keeps a waiting Cancel from hanging
    });
    holding.get_future().wait();
    page->Cancel();
    cancelled = true;
    page.reset();  // the page goes with its window
    EXPECT_EQ(finishing.Count(), 1u) << "Cancel waited for the worker";
    release.set_value();
    busy.join();
    EXPECT_TRUE(finishing.JoinBy(std::chrono::steady_clock::now() + std::chrono::minutes(1)));
    EXPECT_EQ(finishing.Count(), 0u);
    EXPECT_EQ(heardAfterCancel, 0);
}
