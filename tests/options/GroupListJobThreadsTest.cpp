// A retrieval on its own thread, stopped by the page while it waits for the server.
#include "options/GroupListJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "GroupListFixture.h"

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
    GroupListJob job(store, ConnectFirstServer);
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
        GroupListJob job(store, ConnectFirstServer);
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
    GroupListJob job(store, ConnectFirstServer);
    for (int run = 0; run < 2; ++run) {
        std::promise<GroupListOutcome> done;
        ASSERT_TRUE(job.Start(servers, subscribed, {}, [&](const GroupListOutcome& o) { done.set_value(o); }));
        EXPECT_EQ(done.get_future().get().result, GroupListOutcome::Result::Complete);
        job.Join();
    }
    EXPECT_EQ(store->Count(), 2);
}
