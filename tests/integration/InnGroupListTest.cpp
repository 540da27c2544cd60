// The group list fetched from the real news server, and a group subscribed from it through the
// groups page's logic.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "InnServer.h"
#include "options/GroupListJob.h"
#include "options/GroupsPageModel.h"
#include "store/DataDir.h"
#include "store/OpenGroups.h"
#include "support/GreetedConnection.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

namespace {
const char* const kGroup = "morlavintex.test.grouplist";

class InnGroupList : public testing::Test {
protected:
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }
    void SetUp() override { ASSERT_EQ(started, "") << "INN is not usable"; }
    void TearDown() override { OpenGroups().Clear(); }

    static inline std::string started;
    TempDataDir dir;
    MessageCapture messages;
    std::shared_ptr<Groups> store = std::make_shared<Groups>();
    const ServerList servers = {Newsserver{"", "", InnServer::kOpenHost, 0, InnServer::kPort, 0}};
};
}  // namespace

TEST_F(InnGroupList, FetchTheListAndSubscribeATestGroup) {
    const std::string base = dir.root() + "/downloads";
    GroupsPageModel page(
        store, [](const std::string& directory) { return CreateDirectories(directory, 0700); }, base, false);
    std::vector<std::shared_ptr<Group>> subscribed;
    ASSERT_TRUE(page.Init(subscribed));

    GroupListRetrieval retrieval(store, ConnectWithoutLogIn);
    const GroupListOutcome outcome = retrieval.Run(servers, {}, {});
    ASSERT_EQ(outcome.result, GroupListOutcome::Result::Complete) << outcome.message;
    EXPECT_GE(outcome.stored, 1);
    EXPECT_EQ(page.RowCount(), outcome.stored);
    Group listed;
    ASSERT_EQ(store->GetByName(kGroup, &listed), 1);
    EXPECT_EQ(listed.state, 0);
    EXPECT_GE(listed.amount, 0);

    ASSERT_EQ(page.SetSearch(kGroup), 1);
    EXPECT_EQ(page.ToggleRow(0).result, GroupsPageModel::Toggle::Result::Toggled);
    page.SetSearch("");
    page.Commit(subscribed, false);
    ASSERT_EQ(subscribed.size(), 1u);
    EXPECT_EQ(subscribed[0]->Name(), kGroup);
    EXPECT_EQ(subscribed[0]->DownloadDir(), base + "/" + kGroup + "/");
    EXPECT_TRUE(FileExists(base + "/" + kGroup));
    EXPECT_EQ(subscribed[0]->Open(), 1);
    EXPECT_EQ(messages.count(), 0u);
}

// The program's own connection (ConnectToServer with the login) on the retrieval's worker: a
// server that is down is passed over, the server that asks for a login is logged in to, and the
// list arrives through the progress sink. Without the login no server lets the retrieval in and the store
// keeps what it held.
TEST_F(InnGroupList, TheWorkerLogsInAndPassesOverAServerThatIsDown) {
    const std::string password = InnServer::ResetLogin("lister");
    ASSERT_FALSE(password.empty());
    ASSERT_TRUE(store->Open());
    ServerList walk = {Newsserver{"", "", "127.0.0.1", 0, 1, 0},  // nothing listens on port 1
                       Newsserver{password, "lister", InnServer::kLoginHost, 0, InnServer::kPort, 0}};
    std::vector<std::string> counts;
    std::promise<GroupListOutcome> done;
    GroupListJob job(store, GroupListRetrieval::ConnectAndLogIn);
    ASSERT_TRUE(job.Start(walk, {}, [&](const GroupListProgress& p) { counts.push_back(p.countText); },
                          [&](const GroupListOutcome& o) { done.set_value(o); }));
    const GroupListOutcome outcome = done.get_future().get();
    job.Join();
    ASSERT_EQ(outcome.result, GroupListOutcome::Result::Complete) << outcome.message;
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), "Connecting...");
    Group listed;
    EXPECT_EQ(store->GetByName(kGroup, &listed), 1);
    const int64_t stored = store->Count();

    walk[1].password.clear();
    std::promise<GroupListOutcome> refused;
    ASSERT_TRUE(job.Start(walk, {}, {}, [&](const GroupListOutcome& o) { refused.set_value(o); }));
    const GroupListOutcome anonymous = refused.get_future().get();
    job.Join();
    EXPECT_EQ(anonymous.result, GroupListOutcome::Result::ConnectFailed) << anonymous.message;
    EXPECT_EQ(anonymous.message, "Can't connect to server!\n127.0.0.1");
    EXPECT_EQ(store->Count(), stored) << "a refused list leaves the store alone";
}
