// The group list fetched from the real news server, and a group subscribed from it through the
// groups page's logic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InnServer.h"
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

    GroupListRetrieval retrieval(store, ConnectFirstServer);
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
