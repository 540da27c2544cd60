// Grabbing: the selected rows go into the queue (a parent brings its files), their rows in their
// newsgroup are marked queued, and rows from the log go back while scan tasks stay.
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "support/GroupRows.h"

namespace {
class GrabThreads : public GrabFixture {};

TEST_F(GrabThreads, EnqueueBringsChildrenAndSkipsRowsInTheQueue) {
    const Attachment complete = Scanned("complete.bin");
    const Attachment incomplete = Scanned("incomplete.bin", STATE_INCOMPLETE);
    const Attachment queued = Scanned("queued.bin", STATE_QUEUED);
    const Attachment downloading = Scanned("downloading.bin", STATE_DOWNLOADING);
    Attachment parent;
    parent.Id = parent.multigroup = "family";
    parent.filename = "family";
    parent.state = STATE_MULTIGROUP;
    parent.parts = 2;
    parent.newsgroup = kGroup;
    InsertAttachment(*group, parent);
    const Attachment first = Scanned("family1.bin", STATE_COMPLETE, "family");
    const Attachment second = Scanned("family2.bin", STATE_COMPLETE, "family");

    work.rows.Enqueue({group, {complete, incomplete, queued, downloading, parent}}, false, work.run.m_openAfter);
    const auto rows = Rows(*work.queue);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Ids(*work.queue), (std::vector<std::string>{complete.Id, incomplete.Id, first.Id, second.Id}));
    for (Attachment row : rows) {
        EXPECT_EQ(row.state, STATE_QUEUED);
        EXPECT_EQ(work.queue->LoadParts(&row), 1);
        EXPECT_EQ(row.partsArray.size(), 2u) << row.Id;
        Attachment source;
        ASSERT_EQ(group->GetById(row.Id, &source), 1);
        EXPECT_EQ(source.state, STATE_QUEUED);
    }
    EXPECT_GT(work.ui.refreshCount(), 0);
    EXPECT_FALSE(work.run.m_openAfter.Contains(complete.Id));
}

// A row the queue could not store is not marked queued in its newsgroup: marked, it could never
// be grabbed there again, since rows marked queued are left alone.
TEST_F(GrabThreads, RowTheQueueCouldNotStoreStaysGrabbable) {
    const Attachment row = Scanned("refused.bin");
    work.queue->Close();
    work.rows.Enqueue({group, {row}}, false, work.run.m_openAfter);
    Attachment source;
    ASSERT_EQ(group->GetById(row.Id, &source), 1);
    EXPECT_EQ(source.state, STATE_COMPLETE);

    ASSERT_EQ(work.queue->Open(), 1);
    work.rows.Enqueue({group, {source}}, false, work.run.m_openAfter);
    EXPECT_EQ(Ids(*work.queue), std::vector<std::string>{row.Id});
}

TEST_F(GrabThreads, FromTheLogEveryRowGoesBackButScanTasksStay) {
    Attachment done = Post("again.bin", 2, STATE_DOWNLOADED);
    Attachment logged = done;
    ASSERT_EQ(work.log->AddAttachment(&logged), 1);
    work.rows.Enqueue({work.log, {done}}, false, work.run.m_openAfter);
    EXPECT_EQ(Ids(*work.queue), std::vector<std::string>{done.Id});

    Attachment task;
    task.state = STATE_SCANTASK;
    task.Id = task.filename = task.newsgroup = kGroup;
    ASSERT_EQ(work.queue->AddAttachment(&task), 1);
    work.rows.Enqueue({work.queue, {task}}, false, work.run.m_openAfter);
    Attachment stillTask;
    ASSERT_EQ(work.queue->GetById(kGroup, &stillTask), 1);
    EXPECT_EQ(stillTask.state, STATE_SCANTASK);
}
}  // namespace
