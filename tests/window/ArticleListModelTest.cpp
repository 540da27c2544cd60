// The article list's model over real group databases.
#include <future>

#include "app/BackgroundWork.h"
#include "store/GroupRowsFixture.h"
#include "window/ArticleListModel.h"

namespace {
// `work` is declared before `model`, so the model is built on background work that already exists,
// and it is destroyed before that work.
class ArticleList : public GroupRows {
protected:
    // A newsgroup with a lone file and a collapsed post of three files.
    std::shared_ptr<Group> NewsgroupWithPost() {
        auto group = Newsgroup();
        StoreFile(*group, "lone.bin", 1, 500);
        // The three family files collapse under one parent row, so the list first shows two rows.
        for (int file = 1; file <= 3; ++file) StoreFile(*group, FamilyFile("holiday", file, 3), 2, 1000 + file);
        return group;
    }
    // Scans the rows through ReadRow and gives -1 when no row has that id.
    int64_t RowOf(ArticleListModel& model, const std::string& id) {
        Attachment a;
        for (int64_t row = 0; row < model.RowCount(); ++row)
            if (model.ReadRow(row, a) && a.Id == id) return row;
        return -1;
    }

    BackgroundWork work;
    ArticleListModel model{work};
};
}  // namespace

TEST_F(ArticleList, NothingShownIsAnEmptyList) {
    EXPECT_EQ(model.Shows(), ArticleListModel::Kind::Nothing);
    EXPECT_EQ(model.Refresh(), 0);
    // With nothing shown, reads out of range give empty text and icon -1 instead of failing.
    EXPECT_EQ(model.CellText(0, 0), "");
    EXPECT_EQ(model.Look(0).icon, -1);
    std::string column;
    EXPECT_FALSE(model.BeginSort(0, column));
    bool ascending;
    EXPECT_EQ(model.ArrowColumn(ascending), -1);
}

TEST_F(ArticleList, ParentsExpandAndTheirFilesAreIndentedInANewsgroupOnly) {
    auto group = NewsgroupWithPost();
    model.Show(group);
    EXPECT_EQ(model.Shows(), ArticleListModel::Kind::Newsgroup);
    ASSERT_EQ(model.Refresh(), 2);  // the lone file and the collapsed parent
    const int64_t parentRow = RowOf(model, FamilyKey("holiday"));
    ASSERT_GE(parentRow, 0);
    auto look = model.Look(parentRow);
    // The icon index is the state minus one, here that of a multi-file parent.
    EXPECT_EQ(look.icon, STATE_MULTIGROUP - 1);
    EXPECT_TRUE(look.parent);
    EXPECT_FALSE(look.expanded);
    EXPECT_EQ(model.CellText(parentRow, 4), "3");  // a parent counts its files

    EXPECT_FALSE(model.ToggleFamily(RowOf(model, "lone.bin")));  // no parent
    ASSERT_TRUE(model.ToggleFamily(parentRow));
    // Expanding adds the three family files under the parent: 2 + 3 = 5 rows.
    ASSERT_EQ(model.Refresh(), 5);
    EXPECT_TRUE(model.Look(parentRow).expanded);
    const auto child = model.Look(parentRow + 1);
    EXPECT_TRUE(child.indented);
    EXPECT_EQ(child.icon, STATE_COMPLETE - 1);
    // The child row takes the stored file's state and is shown as new.
    EXPECT_TRUE(child.isNew);

    // The same row in the queue is not indented, and no row is listed by family.
    auto queue = Reserved("queue");
    // The queue gets a copy of one family file, so the same row can be compared between the two
    // kinds of list.
    Attachment queued = Row(*group, FamilyFile("holiday", 1, 3));
    queued.state = STATE_QUEUED;
    Insert(*queue, queued);
    queue->countStale = 1;  // written past AddAttachment, which keeps the count
    model.Show(queue);
    ASSERT_EQ(model.Refresh(), 1);
    EXPECT_EQ(model.Shows(), ArticleListModel::Kind::Queue);
    EXPECT_FALSE(model.Look(0).indented);
    EXPECT_EQ(model.Look(0).icon, STATE_QUEUED - 1);
    EXPECT_FALSE(model.ToggleFamily(0));
}

TEST_F(ArticleList, ANewsgroupTakesTheListFilterTheQueueDoesNot) {
    auto group = NewsgroupWithPost();
    model.Show(group);
    model.SetFilter("LONE");
    // "LONE" matches lone.bin regardless of case, which leaves one row, and the filter is kept on
    // the group itself.
    EXPECT_EQ(model.Refresh(), 1);
    EXPECT_EQ(group->Filter(), "LONE");
    EXPECT_EQ(model.CellText(0, 0), "lone.bin (1/1)");
    model.SetFilter("");
    EXPECT_EQ(model.Refresh(), 2);

    auto queue = Reserved("queue");
    Insert(*queue, Make("queued", STATE_QUEUED, 1));
    queue->countStale = 1;
    model.Show(queue);
    model.SetFilter("nothing matches");
    EXPECT_EQ(model.Refresh(), 1);
    // The queue ignores the filter: its row stays listed and the group's filter stays empty.
    EXPECT_EQ(queue->Filter(), "");
}

TEST_F(ArticleList, APaintReadsItsPageWithOneQuery) {
    auto group = Newsgroup();
    for (int i = 0; i < 300; ++i) Insert(*group, Make("row" + std::to_string(i), STATE_COMPLETE, i + 1));
    model.Show(group);
    ASSERT_EQ(model.Refresh(), 300);
    // The hint covers rows 200 to 249 inclusive, so 50 rows are read into the cache.
    model.CacheHint(200, 249);
    {
        std::lock_guard guard(group->cacheLock);
        EXPECT_EQ(group->rowCache.size(), 50u);
    }
    EXPECT_EQ(model.CellText(249, 0), "row249");
    // The cache dropped (a refresh): the first row painted brings a page of the hint's size.
    model.Refresh();
    // Row 100 brings rows 100 to 149, the same 50-row page, which is why row 149 is now cached.
    EXPECT_EQ(model.CellText(100, 0), "row100");
    std::lock_guard guard(group->cacheLock);
    EXPECT_EQ(group->rowCache.size(), 50u);
    EXPECT_TRUE(group->rowCache.count(149));
}

TEST_F(ArticleList, WhileWorkChangesTheGroupRowsComeFromTheCacheAlone) {
    auto group = Newsgroup();
    for (int i = 0; i < 10; ++i) Insert(*group, Make("row" + std::to_string(i), STATE_COMPLETE, i + 1));
    model.Show(group);
    ASSERT_EQ(model.Refresh(), 10);
    model.CacheHint(0, 4);

    std::promise<void> release;
    std::promise<void> started;
    // Work posted for this group holds it busy until `release` is set; `started` proves the work
    // is running before the checks.
    work.Post(group, [&, held = release.get_future().share()] {
        started.set_value();
        held.wait();
    });
    started.get_future().wait();
    EXPECT_TRUE(model.Busy());
    group->countStale = 1;
    EXPECT_EQ(model.Refresh(), 10);      // not counted: the count waits for the work
    EXPECT_EQ(model.CellText(3, 0), "row3");  // cached
    EXPECT_EQ(model.CellText(7, 0), "");      // not cached: blank for now
    std::string column;
    // Families cannot be toggled while the work holds the group.
    EXPECT_FALSE(model.ToggleFamily(0));
    release.set_value();
    ASSERT_TRUE(work.WaitIdle(std::chrono::seconds(10)));
    EXPECT_FALSE(model.Busy());
    // With the work done, the row that was blank is read from the database.
    EXPECT_EQ(model.CellText(7, 0), "row7");
}

TEST_F(ArticleList, HeadingsSortNewsgroupsAndTheQueueButNotTheLog) {
    auto group = Newsgroup();
    model.Show(group);
    std::string column;
    ASSERT_TRUE(model.BeginSort(2, column));
    EXPECT_EQ(column, "bytes");
    // Direction 0 is descending: the first click turns it from ascending.
    EXPECT_EQ(group->sortDirection.load(), 0);  // turned from ascending
    ASSERT_TRUE(model.BeginSort(2, column));
    // A second click on the same heading turns it back to 1, ascending, which ArrowColumn reports
    // once the group is sorted.
    EXPECT_EQ(group->sortDirection.load(), 1);
    group->Sort(column);
    bool ascending = false;
    EXPECT_EQ(model.ArrowColumn(ascending), 2);
    EXPECT_TRUE(ascending);
    // Column 9 has no name: BeginSort still returns true but leaves the column empty.
    ASSERT_TRUE(model.BeginSort(9, column));
    EXPECT_EQ(column, "");

    auto log = Reserved("log");
    model.Show(log);
    EXPECT_FALSE(model.BeginSort(0, column));
    EXPECT_EQ(model.ArrowColumn(ascending), -1);
    // The log cannot be sorted, so its direction stays as it was.
    EXPECT_EQ(log->sortDirection.load(), 1);

    EXPECT_EQ(ArticleListModel::SortColumnName(5), "date");
    EXPECT_EQ(ArticleListModel::SortColumnIndex("email"), 1);
    // A name that is no column's gives -1.
    EXPECT_EQ(ArticleListModel::SortColumnIndex("Id"), -1);
}
