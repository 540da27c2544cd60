/*
 * Checks that CloseDatabases closes the queue, the log and a group opened apart from the hub, and
 * that the queue's file stays on disk.
 */
#include <gtest/gtest.h>

#include "app/AppCore.h"
#include "store/OpenGroups.h"
#include "support/RecordingUiPort.h"
#include "support/TempDataDir.h"

TEST(AppCore, CloseDatabasesClosesEveryOpenGroup) {
    TempDataDir temp;
    RecordingUiPort ui;
    AppCore core(ui);
    ASSERT_EQ(core.OpenQueueAndLog(), 1);
    auto group = std::make_shared<Group>();
    ASSERT_EQ(group->Open("alt.binaries.test"), 1);

    core.CloseDatabases();
    EXPECT_FALSE(core.m_queue->IsOpen());
    EXPECT_FALSE(core.m_log->IsOpen());
    EXPECT_FALSE(group->IsOpen());
    EXPECT_TRUE(FileExists(temp.dataDir() + "queue.db"));
    // Empties OpenGroups() so later tests start from an empty list.
    OpenGroups().Clear();
}
