// The partial file of each queue row's download: recorded, claimed by one row only, and gone
// with its row.
#include "store/PartialFiles.h"

#include "GroupRowsFixture.h"

namespace {
class PartialFilesTest : public GroupRows {
protected:
    // The reserved queue group comes from the fixture, and the partial-file entries live in its
    // database next to its rows.
    std::shared_ptr<Group> queue = Reserved("queue");
    PartialFiles files{queue};
};

TEST_F(PartialFilesTest, ARowsFileIsFoundAndReplacedByItsNextOne) {
    EXPECT_EQ(files.Find("row"), std::nullopt);
    EXPECT_EQ(files.Record("row", "/d/x.bin"), PartialFiles::Claim::Recorded);
    EXPECT_EQ(files.Find("row"), "/d/x.bin");
    EXPECT_EQ(files.Record("row", "/d/x.bin"), PartialFiles::Claim::Recorded) << "its own file again";
    // A different path for the same row replaces the old entry instead of adding a second one.
    EXPECT_EQ(files.Record("row", "/d/x_1.bin"), PartialFiles::Claim::Recorded);
    EXPECT_EQ(files.Find("row"), "/d/x_1.bin");
    files.Forget("row");
    EXPECT_EQ(files.Find("row"), std::nullopt);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(PartialFilesTest, AnotherRowsFileIsTaken) {
    ASSERT_EQ(files.Record("first", "/d/x.bin"), PartialFiles::Claim::Recorded);
    ASSERT_EQ(files.Record("second", "/d/x_1.bin"), PartialFiles::Claim::Recorded);
    // A path already held by another row is refused with Taken, and the refused row keeps the path
    // it had, as the Find below shows; a row that had no path still has none.
    EXPECT_EQ(files.Record("second", "/d/x.bin"), PartialFiles::Claim::Taken);
    EXPECT_EQ(files.Record("third", "/d/x.bin"), PartialFiles::Claim::Taken);
    EXPECT_EQ(files.Find("second"), "/d/x_1.bin");
    EXPECT_EQ(files.Find("third"), std::nullopt);
    EXPECT_EQ(messages.count(), 0u) << "a clash is an answer, not an error";
}

TEST_F(PartialFilesTest, TheEntryGoesWithItsRowInTheSameDelete) {
    for (const char* id : {"moved", "staying"}) {
        Insert(*queue, Make(id, STATE_DOWNLOADING, 1));
        ASSERT_EQ(files.Record(id, std::string("/d/") + id), PartialFiles::Claim::Recorded);
    }
    std::vector<Attachment> moved{Row(*queue, "moved")};
    // Deleting the row through the group also drops its partial-file entry, and the other row's
    // entry stays.
    ASSERT_EQ(queue->Delete(&moved), 1);
    EXPECT_EQ(files.Find("moved"), std::nullopt);
    EXPECT_EQ(files.Find("staying"), "/d/staying");
    // Kept in the file, for the next run.
    queue->Close();
    // Closing and reopening the queue reloads its database, and the entry that stayed is found
    // again.
    ASSERT_EQ(queue->Open(), 1);
    EXPECT_EQ(files.Find("staying"), "/d/staying");
}

TEST_F(PartialFilesTest, AClosedQueueKeepsNothing) {
    queue->Close();
    // While the queue is closed nothing is recorded or found, and Forget can still be called.
    EXPECT_EQ(files.Record("row", "/d/x.bin"), PartialFiles::Claim::NotRecorded);
    EXPECT_EQ(files.Find("row"), std::nullopt);
    files.Forget("row");
    // A PartialFiles made with no group refuses to record, as one on a closed queue does.
    PartialFiles none(nullptr);
    EXPECT_EQ(none.Record("row", "/d/x.bin"), PartialFiles::Claim::NotRecorded);
}

TEST_F(PartialFilesTest, OnlyTheQueueKeepsPartialFiles) {
    auto log = Reserved("log");
    auto group = Newsgroup();
    // The partial_files table exists only in the queue's database, not in the log's or a
    // newsgroup's.
    EXPECT_EQ(Scalar(*queue, "SELECT COUNT(*) FROM sqlite_master WHERE name='partial_files'"), 1);
    EXPECT_EQ(Scalar(*log, "SELECT COUNT(*) FROM sqlite_master WHERE name='partial_files'"), 0);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM sqlite_master WHERE name='partial_files'"), 0);
}
}  // namespace
