// Changing rows: state and directory, deleting with children, the retention purge, moving,
// exchanging, expanding and collapsing, and sorting by a column.
#include "GroupRowsFixture.h"
#include "store/Log.h"

namespace {
using Ids = std::vector<std::string>;

// Adds helpers to GroupRows that read a group's table and row cache directly, beneath the list
// queries the tests call.
class GroupChange : public GroupRows {
protected:
    // Every row of the table in list order, hidden or not.
    static Ids AllRowsInOrder(Group& group) {
        Ids ids;
        auto database = group.Database();
        SqlStatement select(*database);
        // Orders by sortorder, then puts rows with ischild 0 before children at the same place,
        // then by date, with ROWID breaking any remaining tie so the order is total.
        select.PrepareUncached("SELECT Id FROM attachments ORDER BY sortorder,ischild,date,ROWID");
        while (select.Step()) ids.push_back(select.ColumnText(0));
        return ids;
    }
    static bool CacheEmpty(Group& group) {
        std::lock_guard guard(group.cacheLock);
        return group.rowCache.empty();
    }
    // A stored post of `files` two-part files, each complete.
    void StorePost(Group& group, const std::string& name, int files, int64_t date = 1000) {
        // Each file is dated one later than the last, so a post with date 1000 and three files
        // stores them at 1001, 1002 and 1003, each with two parts.
        for (int file = 1; file <= files; ++file) StoreFile(group, FamilyFile(name, file, files), 2, date + file);
    }
    static Attachment ParentOf(Group& group, const std::string& name) { return Row(group, FamilyKey(name)); }
};

TEST_F(GroupChange, SetStateChangesStateAndDirAndEmptiesTheCache) {
    auto queue = Reserved("queue");
    Insert(*queue, Make("file", STATE_QUEUED, 1));
    // Prefetch fills the row cache first, so the emptiness checked below shows that SetState
    // cleared it.
    ASSERT_EQ(queue->Prefetch(0, 1), 1);
    Attachment a = Make("file", STATE_DOWNLOADING, 99);
    a.dir = "/downloads/new";
    // The filename must not be written, and the sortorder 99 is not written either: the stored row
    // keeps "file" and sortorder 1.
    a.filename = "not written";
    ASSERT_EQ(queue->SetState(&a), 1);
    const Attachment row = Row(*queue, "file");
    EXPECT_EQ(std::make_tuple(row.state, row.dir, row.filename, row.sortorder),
              std::make_tuple(int32_t{STATE_DOWNLOADING}, std::string("/downloads/new"), std::string("file"), 1));
    EXPECT_TRUE(CacheEmpty(*queue));
    // A null record changes nothing and reports failure with 0.
    EXPECT_EQ(queue->SetState(nullptr), 0);
}

TEST_F(GroupChange, DeletingACollapsedParentTakesItsChildrenAndTheirArticles) {
    auto group = Newsgroup();
    StorePost(*group, "trip", 3);
    StoreFile(*group, "other.jpg", 1);
    ASSERT_EQ(group->Count(), 2);
    std::vector<Attachment> list{ParentOf(*group, "trip")};
    // Delete widens the passed list in place with the parent's files, which the test reads back
    // below.
    ASSERT_EQ(group->Delete(&list), 1);
    Ids deleted;
    for (const auto& a : list) deleted.push_back(a.Id);
    EXPECT_EQ(deleted, (Ids{FamilyKey("trip"), FamilyFile("trip", 1, 3), FamilyFile("trip", 2, 3),
                            FamilyFile("trip", 3, 3)}));
    EXPECT_EQ(AllRowsInOrder(*group), Ids{"other.jpg"});
    // The trip's three files had two parts each; only the single message of other.jpg is left.
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), 1);
    EXPECT_EQ(group->visibleCount, 1);
    EXPECT_EQ(group->countStale, 1);
}

TEST_F(GroupChange, ARecordDeletedTwiceLeavesTheCountsOnce) {
    auto queue = Reserved("queue");
    for (const char* id : {"a", "b"}) {
        Attachment a = Make(id, STATE_QUEUED, 0);
        a.bytes = 4096;
        ASSERT_EQ(queue->AddAttachment(&a), 1);
    }
    // 4096 bytes is 4 KB, so two rows make 8.
    ASSERT_EQ(queue->totalKB, 8);
    Attachment a = Row(*queue, "a");
    std::vector<Attachment> list{a, a};
    // The duplicate entry finds its row already gone and subtracts nothing more: 8 - 4 = 4.
    ASSERT_EQ(queue->Delete(&list), 1);
    EXPECT_EQ(queue->totalKB, 4);
    EXPECT_EQ(queue->visibleCount, 1);
    EXPECT_EQ(queue->Count(), 1);
}

TEST_F(GroupChange, PurgeKeepsTheLimitAndLeavesNoOrphans) {
    auto group = Newsgroup();
    const int64_t limit = 5000;
    // Dated one below the limit, this row is removed, while the next one, dated exactly at the
    // limit, stays: only dates strictly below the limit go.
    StoreFile(*group, "old.jpg", 2, limit - 1);
    StoreFile(*group, "at the limit.jpg", 2, limit);
    // A post whose parent is dated before the limit although one file is newer.
    StoreFile(*group, FamilyFile("orphan", 1, 2), 2, limit - 10);
    StoreFile(*group, FamilyFile("orphan", 2, 2), 2, limit + 10);
    // The parent's date is forced by raw SQL to 4000, below the limit, while its second file at
    // 5010 is newer.
    group->Database()->Execute("UPDATE attachments SET date=4000 WHERE Id='" + FamilyKey("orphan") + "'");
    // A post whose files all go but whose parent is dated after the limit.
    StorePost(*group, "emptied", 2, limit - 100);
    group->Database()->Execute("UPDATE attachments SET date=6000 WHERE Id='" + FamilyKey("emptied") + "'");
    // A post that stays whole.
    StorePost(*group, "kept", 2, limit + 100);
    // Fills the cache so the purge's emptying of it can be checked.
    ASSERT_EQ(group->Prefetch(0, 10), 1);

    ASSERT_EQ(group->DeleteOlderThan(limit), 1);
    std::vector<std::string> left = AllRowsInOrder(*group);
    std::sort(left.begin(), left.end());
    // Survivors: the row at the limit, the orphan's second file (its parent and its file at 4990
    // are gone), and the kept post's parent with files at 5101 and 5102; the emptied post loses
    // its files at 4901 and 4902 and its parent with them despite the parent's date 6000.
    Ids expected{"at the limit.jpg", FamilyFile("orphan", 2, 2), FamilyKey("kept"), FamilyFile("kept", 1, 2),
                 FamilyFile("kept", 2, 2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    const Attachment freed = Row(*group, FamilyFile("orphan", 2, 2));
    // With its parent gone the surviving file becomes a top-level, visible row, while the kept
    // post stays collapsed with its files hidden.
    EXPECT_EQ(std::make_tuple(freed.ischild, freed.visible), std::make_tuple(0, 1));
    EXPECT_EQ(Row(*group, FamilyFile("kept", 1, 2)).visible, 0);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages WHERE attachment NOT IN (SELECT Id FROM attachments)"), 0);
    // Four surviving files own two parts each, 4 x 2 = 8, and the kept parent owns none.
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), 8);
    EXPECT_TRUE(CacheEmpty(*group));
    EXPECT_EQ(group->countStale, 1);
    // Count is 3: the row at the limit, the freed file and the kept parent.
    EXPECT_EQ(group->Count(), 3);
}

TEST_F(GroupChange, PurgeLeavesTheGroupsCacheSizeAsItWas) {
    auto group = Newsgroup();
    for (int file = 0; file < 40; ++file) {
        // For 0 to 39 the names run aa to az, then ba to bn, dated 1000 to 1039.
        const std::string name{static_cast<char>('a' + file / 26), static_cast<char>('a' + file % 26)};
        StoreFile(*group, name + ".jpg", 2, 1000 + file);  // no digits: no family gathers them
    }
    group->Database()->Execute("PRAGMA cache_size = 3");  // smaller than the file, so the purge raises it
    // Dates 1000 to 1019 are below 1020, so twenty rows go and twenty remain, each with two
    // messages, 40 in all, and the cache_size is back at 3 afterwards.
    ASSERT_EQ(group->DeleteOlderThan(1020), 1);
    EXPECT_EQ(Scalar(*group, "PRAGMA cache_size"), 3);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 20);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), 40);
}

TEST_F(GroupChange, MoveToTopListsTheRowFirstAndForgetsTheSortColumn) {
    auto queue = Reserved("queue");
    for (int i = 1; i <= 3; ++i) Insert(*queue, Make("task" + std::to_string(i), STATE_QUEUED, i));
    queue->SetSortColumn("filename");
    const Attachment last = Make("task3", STATE_QUEUED, 3);
    // task3 goes one below the smallest sortorder 1, to 0, and the sort column set just before is
    // cleared; a second move lowers it from 0 to -1.
    ASSERT_EQ(queue->MoveToTop(&last), 1);
    EXPECT_EQ(ListedIds(*queue), (Ids{"task3", "task1", "task2"}));
    EXPECT_EQ(queue->SortColumn(), "");
    ASSERT_EQ(queue->MoveToTop(&last), 1);
    EXPECT_EQ(Row(*queue, "task3").sortorder, -1) << "a first row still moves one below the smallest";
}

TEST_F(GroupChange, SwapOrderExchangesTwoListRows) {
    auto queue = Reserved("queue");
    for (int i = 0; i < 6; ++i) Insert(*queue, Make(std::string(1, static_cast<char>('a' + i)), STATE_QUEUED, i + 1));
    // SwapOrder takes list places, not sortorders: places 3 and 4 hold d and e.
    ASSERT_EQ(queue->SwapOrder(3, 4), 1);
    EXPECT_EQ(ListedIds(*queue), (Ids{"a", "b", "c", "e", "d", "f"}));
    for (int row = 5; row > 2; --row) ASSERT_EQ(queue->SwapOrder(row, row - 1), 1);  // a drag from 5 to 2
    // Trace of the drag: a b c e f d, then a b c f e d, then a b f c e d.
    EXPECT_EQ(ListedIds(*queue), (Ids{"a", "b", "f", "c", "e", "d"}));
    EXPECT_TRUE(CacheEmpty(*queue));
    // Place 99 lies past the six rows; the call still returns 1 and nothing moves.
    ASSERT_EQ(queue->SwapOrder(0, 99), 1);
    EXPECT_EQ(ListedIds(*queue), (Ids{"a", "b", "f", "c", "e", "d"}));

    // With sortorder 7, a and b now list last, at places 4 and 5, so swapping them trades equal
    // values.
    queue->Database()->Execute("UPDATE attachments SET sortorder=7 WHERE Id IN ('a','b')");
    const Ids before = ListedIds(*queue);
    ASSERT_EQ(queue->SwapOrder(4, 5), 1);
    EXPECT_EQ(ListedIds(*queue), before) << "rows sharing a place stay where they are";
}

TEST_F(GroupChange, ExpandingAParentListsItsChildrenAndCollapsingHidesThem) {
    auto group = Newsgroup();
    StorePost(*group, "trip", 3);
    StorePost(*group, "other", 2);
    ASSERT_EQ(group->Count(), 2);
    const Attachment parent = ParentOf(*group, "trip");
    std::vector<Attachment> children;
    // Expanding fills children with the parent's three files and lists them under it.
    ASSERT_EQ(group->SetExpanded(&parent, 1, &children), 1);
    EXPECT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].visible, 0) << "children are collected as they were read";
    EXPECT_EQ(group->countStale, 1);
    EXPECT_EQ(ListedIds(*group), (Ids{FamilyKey("trip"), FamilyFile("trip", 1, 3), FamilyFile("trip", 2, 3),
                                      FamilyFile("trip", 3, 3), FamilyKey("other")}));
    const Attachment expanded = ParentOf(*group, "trip");
    EXPECT_EQ(std::make_tuple(expanded.expanded, expanded.visible), std::make_tuple(1, 1));

    ASSERT_EQ(group->SetExpanded(&parent, 0), 1);
    EXPECT_EQ(ListedIds(*group), (Ids{FamilyKey("trip"), FamilyKey("other")}));
    // A new file of an expanded post is listed at once.
    ASSERT_EQ(group->SetAllExpanded(1), 1);
    StoreFile(*group, FamilyFile("other", 3, 3), 1, 5000);
    EXPECT_EQ(Row(*group, FamilyFile("other", 3, 3)).visible, 1);
    // Count 8: two parents, trip's three files and other's three, all listed while expanded.
    EXPECT_EQ(group->Count(), 8);
    ASSERT_EQ(group->SetAllExpanded(0), 1);
    EXPECT_EQ(ListedIds(*group), (Ids{FamilyKey("trip"), FamilyKey("other")}));
    EXPECT_EQ(ParentOf(*group, "other").expanded, 0);
}

TEST_F(GroupChange, ARowThatIsNoParentExpandsNothing) {
    auto group = Newsgroup();
    const std::string key = FamilyKey("clash");
    // The row carries a family key as its Id but is stored with STATE_COMPLETE, not the
    // STATE_MULTIGROUP that the sort rows' parent has.
    Insert(*group, Make(key, STATE_COMPLETE, 1));
    // A hidden child names that Id as its family key.
    Insert(*group, Make("hidden child", STATE_COMPLETE, 2, 0, 1, 0, key));
    const Attachment ordinary = Row(*group, key);
    std::vector<Attachment> children;
    // The call still returns 1 but gathers no children, so whether a row is a parent does not
    // follow from its Id alone.
    ASSERT_EQ(group->SetExpanded(&ordinary, 1, &children), 1);
    EXPECT_TRUE(children.empty());
    EXPECT_EQ(Row(*group, "hidden child").visible, 0);
}

class GroupSort : public GroupChange {
protected:
    // A post of two files under its parent and two single files, all in one newsgroup.
    static void InsertSortRows(Group& group) {
        auto row = [&](const char* id, const char* filename, int64_t bytes, int32_t state, int32_t ischild,
                       int64_t date, const char* key) {
            // Every row starts at the same sortorder 100, so only the sort sets the order;
            // children are inserted hidden, other rows visible.
            Attachment a = Make(id, state, 100, ischild ? 0 : 1, ischild, date, key);
            a.filename = filename;
            a.bytes = bytes;
            Insert(group, a);
        };
        row("b-single", "b single", 300, STATE_COMPLETE, 0, 1, "b single");
        // The family's parent is the largest row at 1000 bytes; its files are named "a family 1"
        // and "e family 2" and dated 1 and 2.
        row("fam", "c family", 1000, STATE_MULTIGROUP, 0, 3, "fam");
        row("fam1", "a family 1", 200, STATE_COMPLETE, 1, 1, "fam");
        row("fam2", "e family 2", 400, STATE_COMPLETE, 1, 2, "fam");
        row("d-single", "d single", 100, STATE_COMPLETE, 0, 1, "d single");
    }
};

TEST_F(GroupSort, RenumbersEveryRowInTheColumnsOrder) {
    const struct {
        const char* group;
        int multi;
        const char* column;
        int direction;
        Ids order;
    } cases[] = {
        // A post stays together, at the place of the member whose value is largest, parent first.
        {"alt.sort", 1, "filename", 1, {"b-single", "d-single", "fam", "fam1", "fam2"}},
        {"alt.sort", 1, "filename", 0, {"fam", "fam1", "fam2", "d-single", "b-single"}},
        {"alt.sort", 0, "bytes", 1, {"d-single", "fam1", "b-single", "fam2", "fam"}},
        {"alt.sort", 0, "bytes", 0, {"fam", "fam2", "b-single", "fam1", "d-single"}},
        // The queue has no posts: every row has a place of its own.
        {"queue", 1, "bytes", 1, {"d-single", "fam1", "b-single", "fam2", "fam"}},
    };
    // By filename ascending the family's largest value is "e family 2", so the family sorts after
    // "d single" and lists as fam, fam1, fam2; by bytes with UseMultiGroups 0 each row stands
    // alone: 100, 200, 300, 400, 1000.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " by " + c.column + (c.direction ? " ascending" : " descending"));
        TempDataDir fresh;
        // UseMultiGroups decides whether a post's rows sort as one block.
        UseMultiGroups = c.multi;
        auto group = std::string(c.group) == "queue" ? Reserved("queue") : Newsgroup(c.group);
        InsertSortRows(*group);
        group->sortDirection = c.direction;
        // Fills the cache so its emptying can be checked after the sort.
        ASSERT_EQ(group->Prefetch(0, 5), 1);
        ASSERT_EQ(group->Sort(c.column), 1);
        EXPECT_EQ(AllRowsInOrder(*group), c.order);
        const char* orderIndexes = "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('sortorder_index','list_index')";
        EXPECT_EQ(Scalar(*group, orderIndexes), 2) << "a sort that renumbers every row builds its indexes anew";
        EXPECT_EQ(group->SortColumn(), c.column);
        EXPECT_TRUE(CacheEmpty(*group));
        // The registry is cleared before the next case's data folder replaces this one.
        OpenGroups().Clear();
    }
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GroupSort, RowsOfEqualValueKeepOneOrder) {
    auto group = Newsgroup();
    UseMultiGroups = 0;
    // Only the Id and the family key differ between the three rows, so a second sort must keep x,
    // y, z as well.
    for (const char* id : {"x", "y", "z"}) Insert(*group, Make(id, STATE_COMPLETE, 0, 1, 0, 0, id));
    ASSERT_EQ(group->Sort("bytes"), 1);
    EXPECT_EQ(AllRowsInOrder(*group), (Ids{"x", "y", "z"}));
    ASSERT_EQ(group->Sort("bytes"), 1);
    EXPECT_EQ(AllRowsInOrder(*group), (Ids{"x", "y", "z"}));
}

TEST_F(GroupSort, TheLogIsNeverSorted) {
    auto log = Reserved("log");
    InsertSortRows(*log);
    const Ids before = AllRowsInOrder(*log);
    // Sort on the log clears a stored sort column although no row moves, and every row keeps its
    // sortorder 100.
    log->SetSortColumn("bytes");
    ASSERT_EQ(log->Sort("filename"), 1);
    EXPECT_EQ(AllRowsInOrder(*log), before);
    EXPECT_EQ(log->SortColumn(), "");
    EXPECT_EQ(Scalar(*log, "SELECT COUNT(*) FROM attachments WHERE sortorder!=100"), 0);
}

TEST_F(GroupSort, ANameThatIsNoColumnIsRefusedAndLogged) {
    // Logging is turned on and the log closed, so the refusal can be read from log.txt in the
    // test's data folder.
    UseLog = 1;
    CloseLog();
    auto group = Newsgroup();
    InsertSortRows(*group);
    group->SetSortColumn("date");
    const Ids before = AllRowsInOrder(*group);
    // Each name differs from a real column by a trailing statement, upper case, ROWID, a subquery
    // or a trailing space, so only an exact column name is accepted.
    for (const char* column : {"filename; DROP TABLE attachments", "FILENAME", "ROWID", "(SELECT 1)", "bytes "}) {
        EXPECT_EQ(group->Sort(column), 0) << column;
        EXPECT_EQ(AllRowsInOrder(*group), before) << column;
        // A refused sort leaves the earlier column, date, in place.
        EXPECT_EQ(group->SortColumn(), "date");
    }
    CloseLog();
    EXPECT_NE(ReadFile(dir.dataDir() + "log.txt").find("Sort refused: \"FILENAME\""), std::string::npos);
    EXPECT_EQ(messages.count(), 0u);
}
}  // namespace

// Many rows at once go in bulk: the counts are taken anew, and rows left out stay with their
// articles.
TEST_F(GroupChange, DeletingManyRowsAtOnceKeepsTheCountsAndTheOtherRows) {
    auto queue = Reserved("queue");
    std::vector<Attachment> doomed;
    for (int i = 0; i < 1500; ++i) {
        Attachment a = Make("row" + std::to_string(i), STATE_QUEUED, i + 1);
        a.bytes = 4096;
        MessageVars part;
        part.MessageId = "<" + a.Id + "@x>";
        part.attachment = a.Id;
        part.partnum = 1;
        a.partsArray = {part};
        ASSERT_EQ(queue->AddAttachment(&a), 1);
        if (i >= 100) doomed.push_back(a);
    }
    // 1500 rows of 4096 bytes make 6000 KB.
    ASSERT_EQ(queue->totalKB.load(), 1500 * 4);
    // The 1400 doomed rows, 100 to 1499, get one duplicate, which must not be subtracted twice.
    doomed.push_back(doomed.front());  // listed twice
    ASSERT_EQ(queue->Delete(&doomed), 1);
    // 100 rows stay: 100 x 4 = 400 KB, with one message each, and row99, at sortorder 100, lists
    // last.
    EXPECT_EQ(queue->visibleCount.load(), 100);
    EXPECT_EQ(queue->totalKB.load(), 100 * 4);
    EXPECT_EQ(Scalar(*queue, "SELECT COUNT(*) FROM messages"), 100);
    EXPECT_EQ(ListedIds(*queue).back(), "row99");

    // The rest: every row of the group, which empties both tables whole.
    std::vector<Attachment> rest;
    // Ids row0 to row99 repeat ten times, and each record is built fresh with sortorder 0, so the
    // rows are matched by Id.
    for (int i = 0; i < 1000; ++i) rest.push_back(Make("row" + std::to_string(i % 100), STATE_QUEUED, 0));
    ASSERT_EQ(queue->Delete(&rest), 1);
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_EQ(queue->totalKB.load(), 0);
    EXPECT_EQ(Scalar(*queue, "SELECT COUNT(*) FROM messages"), 0);
}

// Removing listed rows by their list positions: the rows chosen by the list's own query (its
// filter included), parents with their files.
TEST_F(GroupChange, DeleteListedRemovesTheRowsAtThosePlacesWithTheirFamilies) {
    auto group = Newsgroup();
    StoreFile(*group, "alpha.bin", 1, 100);
    StorePost(*group, "holiday", 3, 200);
    StoreFile(*group, "beta.bin", 1, 300);
    StoreFile(*group, "gamma.bin", 1, 400);
    // The holiday post lists as its parent alone, its three files hidden beneath it.
    ASSERT_EQ(ListedIds(*group), (Ids{"alpha.bin", FamilyKey("holiday"), "beta.bin", "gamma.bin"}));
    // The first pair takes place 1, the holiday parent with its three files; the second starts at
    // gamma's place 3 and reaches beyond the four listed rows.
    ASSERT_EQ(group->DeleteListed({{1, 1}, {3, 5}}), 1);  // the parent, and gamma (the run runs past the end)
    EXPECT_EQ(ListedIds(*group), (Ids{"alpha.bin", "beta.bin"}));
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 2);
    // alpha and beta, one part each, keep one message each.
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), 2);
    EXPECT_EQ(group->visibleCount.load(), 2);

    // The filter matches beta.bin despite the case difference, so place 0 of the filtered list is
    // beta; an empty list later removes nothing.
    group->SetFilter("BETA");
    ASSERT_EQ(group->DeleteListed({{0, 1}}), 1);  // row 0 of the filtered list
    group->SetFilter("");
    EXPECT_EQ(ListedIds(*group), (Ids{"alpha.bin"}));
    EXPECT_EQ(group->DeleteListed({}), 1);
    EXPECT_EQ(ListedIds(*group), (Ids{"alpha.bin"}));
}

// Removing rows by Id: a parent takes its files, an Id listed twice or already gone is
// skipped, and the counts follow.
TEST_F(GroupChange, DeleteByIdsRemovesThoseRowsWithTheirFamilies) {
    auto group = Newsgroup();
    StoreFile(*group, "alpha.bin", 1, 100);
    StorePost(*group, "holiday", 3, 200);
    StoreFile(*group, "beta.bin", 1, 300);
    // The parent's key takes its three files; the repeated beta.bin and the unknown Id are skipped
    // without failing the call, and an empty list returns 1.
    ASSERT_EQ(group->DeleteByIds({FamilyKey("holiday"), "beta.bin", "beta.bin", "no such row"}), 1);
    EXPECT_EQ(ListedIds(*group), (Ids{"alpha.bin"}));
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 1);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), 1);
    EXPECT_EQ(group->visibleCount.load(), 1);
    EXPECT_EQ(group->DeleteByIds({}), 1);
    EXPECT_EQ(group->Count(), 1);
}
