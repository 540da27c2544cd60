// Remove From Queue on real databases, from the queue and from the newsgroup the files came from.
#include <functional>
#include <future>
#include <memory>

#include "CommandFixture.h"
#include "window/ListCommands.h"
#include "window/QueueCommands.h"

namespace {
class QueueCommandsThreads : public CommandTest {
protected:
    // Three files of two parts each, the first two queued (nothing downloads).
    std::shared_ptr<Group> TwoQueued() {
        auto group = Subscribed("alt.binaries.test");
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) StoreFile(*group, name, 2);
        group->Count();
        for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = 0;
        EXPECT_TRUE(ListCommands(ListContext::Of(core)).Grab({group, Rows({0, 1})}, false, true));
        WaitForWork();
        EXPECT_EQ(core.m_queue->Count(), 2);
        return group;
    }
    QueueCommands commands{QueueContext::Of(core)};
};
}  // namespace

// Selected in the newsgroup: the queued files leave the queue for the log and are complete again
// in their group; the file that was never queued is neither logged nor changed.
TEST_F(QueueCommandsThreads, RemoveFromQueueTakesTheQueuedFilesSelectedInTheirNewsgroup) {
    auto group = TwoQueued();
    const auto ids = ListedIds(*group);
    ASSERT_EQ(ids.size(), 3u);
    const std::string notQueued = ids[2];
    ASSERT_EQ(Row(*group, ids[0]).state, STATE_QUEUED);
    ASSERT_EQ(Row(*group, notQueued).state, STATE_COMPLETE);
    EXPECT_TRUE(commands.RemoveFromQueueAllowed(group));

    ASSERT_TRUE(commands.RemoveFromQueue({group, AllRows(*group)}));
    WaitForWork();
    EXPECT_EQ(core.m_queue->Count(), 0);
    EXPECT_EQ(core.m_log->Count(), 2);
    for (const std::string& id : ids) EXPECT_EQ(Row(*group, id).state, STATE_COMPLETE) << id;
    Attachment logged;
    EXPECT_EQ(core.m_log->GetById(ids[0], &logged), 1);
    EXPECT_EQ(logged.state, STATE_QUEUED);  // logged as it was in the queue
    EXPECT_EQ(core.m_log->GetById(notQueued, &logged), 0);
}

TEST_F(QueueCommandsThreads, RemoveFromQueueFromTheQueueAndWhatItRefuses) {
    auto group = TwoQueued();
    ASSERT_TRUE(commands.RemoveFromQueue({core.m_queue, Rows({1})}));
    WaitForWork();
    EXPECT_EQ(core.m_queue->Count(), 1);
    EXPECT_EQ(core.m_log->Count(), 1);

    EXPECT_FALSE(commands.RemoveFromQueue({nullptr, Rows({0})}));
    EXPECT_FALSE(commands.RemoveFromQueue({group, RowRuns()}));
    EXPECT_FALSE(commands.RemoveFromQueueAllowed(nullptr));
    EXPECT_EQ(core.m_queue->Count(), 1);
}

// The first row left the queue (its download ended) after the third was selected: Remove From
// Queue and Move To Top act on the row chosen, found by its Id, and not on the one that now
// stands at its number.
TEST_F(QueueCommandsThreads, QueueCommandsTakeTheSelectedRowsById) {
    const struct {
        const char* what;
        std::function<bool(QueueCommands&, ListSnapshot)> run;
        std::vector<std::string> queueAfter;
    } cases[] = {
        {"Remove From Queue", [](QueueCommands& c, ListSnapshot s) { return c.RemoveFromQueue(std::move(s)); },
         {"vol02", "vol04"}},
        {"Move To Top In Queue", [](QueueCommands& c, ListSnapshot s) { return c.MoveToTopInQueue(std::move(s)); },
         {"vol03", "vol02", "vol04"}},
    };
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = 0;
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = Subscribed("alt.binaries.round" + std::to_string(round++));
        for (const char* name : {"vol01", "vol02", "vol03", "vol04"}) StoreFile(*group, name, 1);
        group->Count();
        ASSERT_TRUE(ListCommands(ListContext::Of(core)).Grab({group, AllRows(*group)}, false, true));
        WaitForWork();
        ASSERT_EQ(ListedIds(*core.m_queue), (std::vector<std::string>{"vol01", "vol02", "vol03", "vol04"}));
        ListSnapshot selection{core.m_queue, Rows({2}), {"vol03"}};
        ASSERT_EQ(core.m_queue->DeleteByIds({"vol01"}), 1);
        ASSERT_TRUE(c.run(commands, std::move(selection)));
        WaitForWork();
        EXPECT_EQ(ListedIds(*core.m_queue), c.queueAfter);
        ASSERT_EQ(core.m_queue->ResetDatabase(), 1);
    }
}

// A post grabbed by its collapsed parent row is removed by that row too: the parent stands for
// its files, which are what the queue holds.
TEST_F(QueueCommandsThreads, RemoveFromQueueByAPostsParentRowTakesItsFiles) {
    auto group = Subscribed("alt.binaries.test");
    for (int file = 1; file <= 3; ++file) StoreFile(*group, FamilyFile("holiday", file, 3), 2, 1000 + file);
    StoreFile(*group, "lone.bin", 2);
    group->Count();
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = 0;
    ASSERT_EQ(ListedIds(*group), (std::vector<std::string>{FamilyKey("holiday"), "lone.bin"}));
    ASSERT_TRUE(ListCommands(ListContext::Of(core)).Grab({group, Rows({0, 1})}, false, true));
    WaitForWork();
    ASSERT_EQ(core.m_queue->Count(), 4);

    ASSERT_TRUE(commands.RemoveFromQueue({group, Rows({0})}));
    WaitForWork();
    EXPECT_EQ(ListedIds(*core.m_queue), std::vector<std::string>{"lone.bin"});
    EXPECT_EQ(core.m_log->Count(), 3);
    EXPECT_EQ(Row(*group, "lone.bin").state, STATE_QUEUED);
}

// The jobs carry what they need of the hub: a command (and its context) may be gone before its
// jobs run, as when the window closes with the queue's lane still busy.
TEST_F(QueueCommandsThreads, RemovalRunsAfterTheCommandThatGaveItIsGone) {
    auto group = TwoQueued();
    std::promise<void> release;
    std::promise<void> started;
    core.PostToQueue([&started, held = release.get_future().share()] {
        started.set_value();
        held.wait();
    });
    started.get_future().wait();
    auto gone = std::make_unique<QueueCommands>(QueueContext::Of(core));
    ASSERT_TRUE(gone->RemoveFromQueue({group, Rows({0})}));
    gone.reset();
    release.set_value();
    WaitForWork();
    EXPECT_EQ(core.m_queue->Count(), 1);
    EXPECT_EQ(core.m_log->Count(), 1);
}
