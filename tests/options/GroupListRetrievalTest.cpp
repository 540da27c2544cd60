/*
 * Drives GroupListRetrieval::Run against the fixture's fake news server. The LIST reply is read
 * line by line, each accepted group is stored in the shared group store, and the subscribed groups
 * passed in are written back after the listed ones with their state, folder and numbers. Each test
 * checks the outcome's result, counts and message together with the rows left in the store. The
 * cases cover refused, dropped and endless lists, a failing write, unreachable, disabled and
 * guarded servers, and a closed store.
 */
#include "options/GroupListRetrieval.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "GroupListFixture.h"
#include "store/DataDir.h"
#include "store/DatabaseFile.h"

namespace {
using Result = GroupListOutcome::Result;

// Builds a subscribed row (state 1) whose amount is last minus first; with the defaults both are
// 0, so the amount is 0.
Group Subscribed(const std::string& name, const std::string& dir, int64_t lastscanned, int64_t first = 0,
                 int64_t last = 0) {
    Group group;
    group.SetName(name);
    group.SetDownloadDir(dir);
    group.lastscanned = lastscanned;
    group.first = first;
    group.last = last;
    group.amount = last - first;
    group.state = 1;
    return group;
}

class GroupListRetrievalTest : public GroupListFixture {
protected:
    // Uses a five-second socket time-out for these runs; the fixture puts the old one back
    // afterwards.
    GroupListRetrievalTest() : GroupListFixture(5) {}

    GroupListOutcome Run(const std::vector<Group>& subscribed = {}) {
        GroupListRetrieval retrieval(store, ConnectWithoutLogIn);
        // Each progress report's count text is appended in the order it arrives.
        return retrieval.Run(servers, subscribed, [&](const GroupListProgress& p) { progress.push_back(p.countText); });
    }
    // A LIST reply made of these lines after the 215 line, ended with "." unless `end` is false.
    void ServeList(const std::vector<std::string>& lines, bool end = true, bool drop = false) {
        // Lines are joined with CRLF, and the closing dot line is left out when `end` is false.
        // `drop` has the server close the connection after the reply, so a list can be cut short.
        std::string reply = "215 Newsgroups follow";
        for (const auto& line : lines) reply += "\r\n" + line;
        if (end) reply += "\r\n.";
        FakeConnectionScript script;
        script.replies["LIST"] = reply;
        if (drop) script.closeAfterReply.insert("LIST");
        server.QueueScript(script);
    }
    struct Listed {
        std::string name;
        int32_t state;
        std::string dir;
        bool operator==(const Listed&) const = default;
    };
    // Reads the store by index until GetAt fails, so the rows come in the store's own order.
    std::vector<Listed> Rows() {
        std::vector<Listed> rows;
        Group row;
        for (int64_t index = 0; store->GetAt(index, &row); ++index)
            rows.push_back({row.Name(), row.state, row.DownloadDir()});
        return rows;
    }

    std::vector<std::string> progress;
};
}  // namespace

TEST_F(GroupListRetrievalTest, ListedGroupsByNameThenTheSubscribedOne) {
    for (const char* name : {"alt.c", "alt.b", "alt.a"}) server.AddGroup(name);
    // The server lists alt.b too, so it is merged with the subscription rather than stored twice:
    // three rows, not four.
    const auto outcome = Run({Subscribed("alt.b", "/dl/alt.b/", 1'700'000'000)});

    EXPECT_EQ(outcome.result, Result::Complete);
    EXPECT_EQ(outcome.stored, 3);
    EXPECT_EQ(outcome.countText, "3");
    EXPECT_EQ(outcome.message, "");
    // The listed groups come sorted by name, then the subscribed alt.b with state 1 and its
    // folder; its lastscanned survives.
    EXPECT_EQ(Rows(), (std::vector<Listed>{{"alt.a", 0, ""}, {"alt.c", 0, ""}, {"alt.b", 1, "/dl/alt.b/"}}));
    Group b;
    ASSERT_EQ(store->GetByName("alt.b", &b), 1);
    EXPECT_EQ(b.lastscanned.load(), 1'700'000'000);
    EXPECT_EQ(progress.front(), "Connecting...");
    EXPECT_EQ(progress.back(), "3");
    // The session is waited out before the commands are read, so the QUIT sent at the end is
    // recorded.
    ASSERT_TRUE(server.WaitForSessionsToEnd());
    EXPECT_EQ(server.Commands().at(0), (std::vector<std::string>{"LIST", "QUIT"}));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GroupListRetrievalTest, OddLinesOfTheList) {
    // Traced: alt.ok, alt.big, alt.huge and ..x.dotted are stored (4), and the 256-character name,
    // ../x and queue are refused (3). The short line and the empty one count in neither. The dot
    // line ends the list, so alt.after is never read.
    ServeList({
        "alt.ok 120 100 y",
        "alt.fewfields 12",
        "",
        std::string(256, 'n') + " 5 1 y",
        std::string(1200, 'o') + " 5 1 y",  // longer than a line may be: dropped, the list goes on
        "../x 5 1 y",
        "queue 5 1 y",
        "alt.big 5000000000 2147483648 y",
        "alt.huge 99999999999999999999999 0 y",
        "..x.dotted 3 1 y",
        ".\r",  // ends the list
        "alt.after 1 1 y",
    });
    const auto outcome = Run();
    EXPECT_EQ(outcome.result, Result::Complete);
    EXPECT_EQ(outcome.stored, 4);
    EXPECT_EQ(outcome.refusedNames, 3);
    EXPECT_EQ(store->Count(), 4);

    Group row;
    ASSERT_EQ(store->GetByName("alt.ok", &row), 1);
    EXPECT_EQ(std::tie(row.first, row.last, row.amount), std::make_tuple(100, 120, 20));
    ASSERT_EQ(store->GetByName("alt.big", &row), 1);
    EXPECT_EQ(std::tie(row.first, row.last, row.amount),
              std::make_tuple(int64_t{2147483648}, int64_t{5000000000}, int64_t{2852516352}));
    ASSERT_EQ(store->GetByName("alt.huge", &row), 1);
    EXPECT_EQ(row.amount, std::numeric_limits<int64_t>::max());
    // The doubled leading dot is undone as NNTP dot-stuffing requires, which leaves .x.dotted.
    EXPECT_EQ(store->GetByName(".x.dotted", &row), 1);
    EXPECT_EQ(store->GetByName("alt.after", &row), 0);
}

TEST_F(GroupListRetrievalTest, ListEndsAtADotLineWithoutCarriageReturn) {
    // One element holds bare LF breaks, and ServeList adds no closing line. The LF-only dot line
    // alone must end the list, so only alt.a is stored.
    ServeList({"alt.a 2 1 y\n.\nalt.after 2 1 y"}, false);
    const auto outcome = Run();
    EXPECT_EQ(outcome.result, Result::Complete);
    EXPECT_EQ(outcome.stored, 1);
}

TEST_F(GroupListRetrievalTest, RefusedListLeavesTheStoreAlone) {
    Group kept = Subscribed("keep.me", "/k/", 5);
    ASSERT_EQ(store->AddGroup(&kept, false), 1);
    FakeConnectionScript script;
    // A 480 answer to LIST is a refusal: nothing is stored, and the message carries the host and
    // the server's line.
    script.replies["LIST"] = "480 Authentication required";
    server.QueueScript(script);
    const ServerList before = servers;

    const auto outcome = Run();
    EXPECT_EQ(outcome.result, Result::Refused);
    EXPECT_EQ(outcome.messageKind, MessageKind::Error);
    EXPECT_EQ(outcome.message, "Can't connect to server!\n127.0.0.1\n480 Authentication required");
    EXPECT_EQ(outcome.countText, "");
    EXPECT_EQ(progress.back(), "");
    EXPECT_EQ(Rows(), (std::vector<Listed>{{"keep.me", 1, "/k/"}}));
    EXPECT_EQ(servers.size(), before.size());
    EXPECT_EQ(servers.front().port, before.front().port);
}

TEST_F(GroupListRetrievalTest, DropMidListKeepsTheRowsAndTheSubscriptions) {
    // With no closing dot line and a closed connection, the run is Incomplete with a warning and
    // keeps the two rows it read.
    ServeList({"alt.a 2 1 y", "alt.b 3 1 y"}, false, true);
    const auto outcome = Run({Subscribed("alt.sub", "/d/", 9, 10, 20)});

    EXPECT_EQ(outcome.result, Result::Incomplete);
    EXPECT_EQ(outcome.stored, 2);
    EXPECT_EQ(outcome.countText, "2");
    EXPECT_EQ(outcome.messageKind, MessageKind::Warning);
    EXPECT_EQ(outcome.message, "The group list is incomplete: the connection to 127.0.0.1 ended before the end of "
                               "the list.\n2 groups were stored.");
    EXPECT_EQ(Rows(), (std::vector<Listed>{{"alt.a", 0, ""}, {"alt.b", 0, ""}, {"alt.sub", 1, "/d/"}}));
    Group sub;
    ASSERT_EQ(store->GetByName("alt.sub", &sub), 1);
    // alt.sub keeps an amount of 20 − 10 = 10, taken from its own first and last.
    EXPECT_EQ(sub.amount, 10) << "a group the server did not list keeps its own numbers";
}

// Lists that never end stop at the limits, with the incomplete-list warning; the rows read
// so far stay, and the subscriptions are marked again.
TEST_F(GroupListRetrievalTest, ListsWithoutEndStopAtTheLimits) {
    FakeConnectionScript endlessGroups, endlessLine;
    endlessGroups.listNeverEnds = true;
    endlessLine.listLineNeverEnds = true;
    // Limits holds groups, then bytes, and the message shows the bytes in MB: 1 << 30 is 1024 MB
    // and 4 << 20 is 4 MB. The endless list stops at 1000 groups. The endless single line stores
    // nothing.
    const struct {
        const char* name;
        FakeConnectionScript script;
        GroupListRetrieval::Limits limits;
        int64_t stored;
        const char* message;
    } cases[] = {
        {"groups for ever", endlessGroups, {1000, int64_t{1} << 30}, 1000,
         "The group list is incomplete: 127.0.0.1 listed more than 1000 groups or 1024 MB, and the rest was not "
         "read.\n1000 groups were stored."},
        {"a line for ever", endlessLine, {1000, int64_t{4} << 20}, 0,
         "The group list is incomplete: 127.0.0.1 listed more than 1000 groups or 4 MB, and the rest was not "
         "read.\n0 groups were stored."},
    };
    for (const auto& c : cases) {
        server.QueueScript(c.script);
        GroupListRetrieval retrieval(store, ConnectWithoutLogIn, c.limits);
        // The run goes on another thread, so a limit that fails to apply fails the test after a
        // minute instead of hanging it. Stop then lets get return.
        auto run = std::async(std::launch::async, [&] { return retrieval.Run(servers, {Subscribed("alt.sub", "/d/", 1)}, {}); });
        if (run.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": the list is still being read";
            retrieval.Stop();
        }
        const GroupListOutcome outcome = run.get();
        EXPECT_EQ(outcome.result, Result::Incomplete) << c.name;
        EXPECT_EQ(outcome.stored, c.stored) << c.name;
        EXPECT_EQ(outcome.messageKind, MessageKind::Warning) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        // The count is one more than stored because of the subscribed alt.sub, which is put back
        // with state 1.
        EXPECT_EQ(store->Count(), c.stored + 1) << c.name;
        Group sub;
        ASSERT_EQ(store->GetByName("alt.sub", &sub), 1) << c.name;
        EXPECT_EQ(sub.state, 1) << c.name;
    }
}

// A row that cannot be written (the database may not grow any more, as on a full disk) ends the
// retrieval there with a message; the connection goes, and the rest of the list is not read.
TEST_F(GroupListRetrievalTest, AFailedWriteEndsTheRetrievalWithAMessage) {
    FakeConnectionScript slowList;
    slowList.listNeverEnds = true;
    // A slow endless list keeps rows arriving, so the write failure comes in the middle of the
    // list.
    slowList.lineIntervalMs = 1;
    server.QueueScript(slowList);
    GroupListRetrieval retrieval(store, ConnectWithoutLogIn);
    auto run = std::async(std::launch::async, [&] { return retrieval.Run(servers, {}, {}); });
    Group row;
    // Waits for the first row, so the worker is known to be writing before the database is capped.
    for (int i = 0; i < 6000 && !store->GetByName("alt.endless.1", &row); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::shared_ptr<SqlDatabase> database = store->Database();
    ASSERT_TRUE(database);
    int64_t pages = 0;
    {
        std::lock_guard guard(database->lock);
        sqlite3_stmt* count = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(database->handle, "PRAGMA page_count", -1, &count, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        pages = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        database->Execute("PRAGMA max_page_count = " + std::to_string(pages));
    }
    if (run.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the list is still being read";
        retrieval.Stop();
    }
    const GroupListOutcome outcome = run.get();
    EXPECT_EQ(outcome.result, Result::StoreFailed);
    EXPECT_EQ(outcome.messageKind, MessageKind::Error);
    EXPECT_EQ(outcome.message, "The group list could not be stored: a row could not be written (is the disk full?).\n" +
                                   outcome.countText + " groups were stored.");
    EXPECT_GT(outcome.stored, 0);
    // The SQL failure is also reported through the message capture, and the server sees the
    // session end.
    EXPECT_TRUE(messages.contains("SQL error: "));
    EXPECT_TRUE(server.WaitForSessionsToEnd());
}

TEST_F(GroupListRetrievalTest, NoConnectionLeavesTheStoreAlone) {
    Group kept = Subscribed("keep.me", "", 0);
    ASSERT_EQ(store->AddGroup(&kept, false), 1);
    // With the fake server stopped, the connect fails: the result is ConnectFailed, the message
    // has no server reply line, and the stored row is untouched.
    server.Stop();
    const auto outcome = Run();
    EXPECT_EQ(outcome.result, Result::ConnectFailed);
    EXPECT_EQ(outcome.message, "Can't connect to server!\n127.0.0.1");
    EXPECT_EQ(outcome.countText, "");
    EXPECT_EQ(store->Count(), 1);
}

TEST_F(GroupListRetrievalTest, OnlyServersNotMarkedDisabledAreUsed) {
    server.AddGroup("alt.a");
    // A disabled entry with a .invalid host goes first. It is skipped, so the run still completes
    // from the fake server.
    servers.insert(servers.begin(), Newsserver{"", "", "disabled.invalid", 1, 119, 0});
    const auto outcome = Run();
    EXPECT_EQ(outcome.result, Result::Complete);
    EXPECT_EQ(outcome.stored, 1);

    for (auto& each : servers) each.disabled = 1;
    // When every entry is disabled, or the list is empty, the run ends as NoServer.
    const auto none = Run();
    EXPECT_EQ(none.result, Result::NoServer);
    EXPECT_EQ(none.message, "No news server entered. Enter the name of your news server.");
    servers.clear();
    EXPECT_EQ(Run().result, Result::NoServer);
}

TEST_F(GroupListRetrievalTest, ClosedStoreReadsTheListAndStoresNothing) {
    server.AddGroup("alt.a");
    store->Close();
    ASSERT_TRUE(DeleteDatabaseFiles(store->Path()));
    // The files are deleted and a directory is made at groups.db/blocked in the data folder, and
    // with these the store stays closed. The list is still read, and nothing is stored.
    ASSERT_TRUE(CreateDirectories(dir.dataDir() + "groups.db/blocked", 0700));
    const auto outcome = Run();
    EXPECT_EQ(outcome.result, Result::Complete);
    EXPECT_EQ(outcome.stored, 0);
    EXPECT_FALSE(store->IsOpen());
}

TEST(GroupListRetrievalText, WizardReadyText) {
    EXPECT_EQ(GroupListRetrieval::WizardReadyText("3"), "Ready. Scanned 3 groups. Click next to continue.");
}

// The program's connector logs in; a server that cannot be reached is passed over for the next
// one, and the message names the first server tried.
TEST_F(GroupListRetrievalTest, ServersAreTriedInOrderWithTheirLogins) {
    FakeNntpServer::Options options;
    options.user = "reader";
    options.password = "secret";
    FakeNntpServer guarded(options);
    guarded.AddGroup("alt.guarded");
    // The first entry cannot be reached and is passed over. The second entry's first two fields
    // are the password and the user that the log-in sends.
    ServerList walk = {Newsserver{"", "", "127.0.0.1", 0, 1, 0},  // nothing listens on port 1
                       Newsserver{"secret", "reader", "127.0.0.1", 0, guarded.port(), 0}};  // password, user
    GroupListRetrieval retrieval(store, GroupListRetrieval::ConnectAndLogIn);
    const auto outcome = retrieval.Run(walk, {}, {});
    EXPECT_EQ(outcome.result, Result::Complete) << outcome.message;
    EXPECT_EQ(outcome.stored, 1);
    ASSERT_TRUE(guarded.WaitForSessionsToEnd());
    EXPECT_EQ(guarded.Commands().at(0),
              (std::vector<std::string>{"AUTHINFO USER reader", "AUTHINFO PASS secret", "LIST", "QUIT"}));

    walk[1].password = "wrong";
    // A wrong password makes the last server fail too, so the walk ends as ConnectFailed, and the
    // message names the first server tried.
    const auto refused = GroupListRetrieval(store, GroupListRetrieval::ConnectAndLogIn).Run(walk, {}, {});
    EXPECT_EQ(refused.result, Result::ConnectFailed);
    EXPECT_EQ(refused.message, "Can't connect to server!\n127.0.0.1");
    EXPECT_EQ(store->Count(), 1) << "the list stored before stays";
}
