// The user's edits of the queue and the log: removal (logged with the state the row had, its
// newsgroup row complete or incomplete again), Clear Queue, Move To Top, Set Dir, Clear Log.
#include <gtest/gtest.h>

#include "DownloadFixture.h"

namespace {
class QueueEditing : public DownloadFixture {
protected:
    // Each test starts with kGroup's database open and subscribed, so edits of the queue can find
    // and update a row's newsgroup row.
    QueueEditing() {
        EXPECT_EQ(source->Open(kGroup), 1);
        core.settings.m_subscribedGroups.push_back(source);
    }
    // A queued row whose newsgroup row is queued too; `partcount` of its `parts` were seen.
    Attachment QueueFromGroup(const std::string& name, int partcount = 2) {
        // Two parts are posted, and partcount says how many of them were seen. A copy goes to the
        // queue because AddAttachment takes a pointer and may change it. The unchanged row goes to
        // the newsgroup.
        Attachment row = Post(name, 2);
        row.partcount = partcount;
        Attachment stored = row;
        EXPECT_EQ(core.m_queue->AddAttachment(&stored), 1);
        InsertAttachment(*source, row);
        return row;
    }
    // Gives 0 when the newsgroup has no row with that id.
    int32_t SourceState(const std::string& id) {
        Attachment row;
        return source->GetById(id, &row) ? row.state : 0;
    }

    std::shared_ptr<Group> source = std::make_shared<Group>();
};
}  // namespace

TEST_F(QueueEditing, RemovedRowsAreLoggedWithTheirStateAndTheirNewsgroupRowsComeBack) {
    // With 2 of 2 parts seen, the newsgroup row becomes complete again on removal; with 1 of 2 it
    // becomes incomplete. The scan task is logged as a scan task.
    const Attachment whole = QueueFromGroup("whole.bin", 2);
    const Attachment partial = QueueFromGroup("partial.bin", 1);
    const Attachment kept = QueueFromGroup("kept.bin", 2);
    Attachment task;
    task.state = STATE_SCANTASK;
    task.Id = task.filename = task.newsgroup = kGroup;
    ASSERT_EQ(core.m_queue->AddAttachment(&task), 1);

    const auto removal = core.RemoveFromQueue({whole, partial, task});
    EXPECT_EQ(removal.removed, 3);
    EXPECT_EQ(removal.inHand, 0);
    EXPECT_EQ(Ids(*core.m_queue), std::vector<std::string>{kept.Id});
    EXPECT_EQ(LoggedState(whole.Id), STATE_QUEUED);
    EXPECT_EQ(LoggedState(partial.Id), STATE_QUEUED);
    EXPECT_EQ(LoggedState(kGroup), STATE_SCANTASK);
    Attachment logged;
    ASSERT_TRUE(core.m_log->GetById(whole.Id, &logged));
    core.m_log->LoadParts(&logged);
    EXPECT_EQ(logged.partsArray.size(), 2u);  // it can be grabbed again from the log
    EXPECT_EQ(SourceState(whole.Id), STATE_COMPLETE);
    EXPECT_EQ(SourceState(partial.Id), STATE_INCOMPLETE);
    EXPECT_EQ(SourceState(kept.Id), STATE_QUEUED);
}

// A row a slot has in hand belongs to its slot: removal and Clear Queue leave it, and say so.
TEST_F(QueueEditing, RowsInHandStay) {
    // A downloading row counts as in hand. RemoveFromQueue reports it in inHand, ClearQueue
    // removes only the one waiting row, and nothing is logged.
    Attachment inHand = Post("inhand.bin", 2, STATE_DOWNLOADING);
    Attachment stored = inHand;
    ASSERT_EQ(core.m_queue->AddAttachment(&stored), 1);
    const Attachment waiting = QueueFromGroup("waiting.bin");

    const auto removal = core.RemoveFromQueue({inHand});
    EXPECT_EQ(removal.removed, 0);
    EXPECT_EQ(removal.inHand, 1);
    EXPECT_EQ(core.ClearQueue(), 1);
    EXPECT_EQ(Ids(*core.m_queue), std::vector<std::string>{inHand.Id});
    EXPECT_EQ(LoggedState(inHand.Id), 0);
    EXPECT_EQ(SourceState(waiting.Id), STATE_COMPLETE);
}

TEST_F(QueueEditing, ClearQueueEmptiesItAndBringsTheNewsgroupRowsBackWithoutLogging) {
    const Attachment a = QueueFromGroup("a.bin", 2);
    const Attachment b = QueueFromGroup("b.bin", 1);
    const Attachment c = QueueFromGroup("c.bin", 2);
    EXPECT_EQ(core.ClearQueue(), 3);
    EXPECT_TRUE(Rows(*core.m_queue).empty());
    // With the count marked stale, Count() has to work it out again, so the 0 shows the rows that
    // are really left.
    core.m_queue->countStale = 1;
    EXPECT_EQ(core.m_queue->Count(), 0);
    EXPECT_EQ(core.m_queue->totalKB.load(), 0);
    EXPECT_EQ(SourceState(a.Id), STATE_COMPLETE);
    EXPECT_EQ(SourceState(b.Id), STATE_INCOMPLETE);
    EXPECT_EQ(SourceState(c.Id), STATE_COMPLETE);
    // Unlike removal, Clear Queue logs nothing.
    EXPECT_TRUE(Rows(*core.m_log).empty());
}

TEST_F(QueueEditing, MoveToTopPutsTheSelectedRowsFirstTheLowestOnTop) {
    std::vector<Attachment> rows;
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"}) rows.push_back(Queue(name));
    // b and d are moved. d, lower in the list, ends on top, then b, then the others in their old
    // order.
    core.MoveToTopInQueue({rows[1], rows[3]});  // ascending list order, as selected
    EXPECT_EQ(Ids(*core.m_queue), (std::vector<std::string>{rows[3].Id, rows[1].Id, rows[0].Id, rows[2].Id}));
}

TEST_F(QueueEditing, SetDirChangesTheFolderAndKeepsTheState) {
    const Attachment a = QueueFromGroup("a.bin");
    Attachment inHand = Post("inhand.bin", 2, STATE_DOWNLOADING);
    Attachment stored = inHand;
    ASSERT_EQ(core.m_queue->AddAttachment(&stored), 1);
    const std::string dir = temp.root() + "/chosen/";

    // The downloading row is passed too but keeps its folder. The newsgroup's copy is changed by a
    // separate call.
    core.SetDir(*core.m_queue, {a, inHand}, dir);
    core.SetDir(*source, {a}, dir);
    Attachment row;
    ASSERT_TRUE(core.m_queue->GetById(a.Id, &row));
    EXPECT_EQ(std::make_tuple(row.dir, row.state), std::make_tuple(dir, int32_t{STATE_QUEUED}));
    ASSERT_TRUE(core.m_queue->GetById(inHand.Id, &row));
    EXPECT_EQ(row.dir, inHand.dir);  // its slot writes where it began
    ASSERT_TRUE(source->GetById(a.Id, &row));
    EXPECT_EQ(std::make_tuple(row.dir, row.state), std::make_tuple(dir, int32_t{STATE_QUEUED}));
}

TEST_F(QueueEditing, ClearLogEmptiesTheLog) {
    const Attachment a = QueueFromGroup("a.bin");
    // The removal gives the log a row to clear.
    core.RemoveFromQueue({a});
    ASSERT_EQ(LoggedState(a.Id), STATE_QUEUED);
    core.ClearLog();
    EXPECT_TRUE(Rows(*core.m_log).empty());
}
