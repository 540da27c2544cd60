#include "store/DurableWrites.h"

#include "GroupRowsFixture.h"
#include "store/SqlTransaction.h"

namespace {
class DurableWritesTest : public GroupRows {};

constexpr int64_t kNormal = 1;
constexpr int64_t kFull = 2;

// The queue and the log run with synchronous NORMAL; the guard syncs the commits made while it
// lives and then gives the connection its own setting back.
TEST_F(DurableWritesTest, CommitsAreSyncedWhileItLivesThenTheUsualSettingIsBack) {
    auto log = Reserved("log");
    ASSERT_EQ(Scalar(*log, "PRAGMA synchronous"), kNormal);
    {
        DurableWrites synced(*log->Database());
        EXPECT_EQ(Scalar(*log, "PRAGMA synchronous"), kFull);
        Attachment row = Make("done", STATE_DOWNLOADED, 0);
        EXPECT_EQ(log->AddAttachment(&row), 1);
    }
    EXPECT_EQ(Scalar(*log, "PRAGMA synchronous"), kNormal);
    EXPECT_EQ(Row(*log, "done").state, STATE_DOWNLOADED);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(DurableWritesTest, InsideAnOpenTransactionNothingChanges) {
    auto log = Reserved("log");
    SqlTransaction transaction(*log->Database());
    {
        DurableWrites synced(*log->Database());
        EXPECT_EQ(Scalar(*log, "PRAGMA synchronous"), kNormal);
    }
    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(messages.count(), 0u) << "SQLite refuses the setting inside a transaction";
}
}  // namespace
