/*
 * Tests for the group list store, which keeps group rows in groups.db under a temporary data
 * directory and checks the database version when it opens. On a file it cannot use or one with
 * another version, it shows a message, resets the file and retries. The tests also cover adding or
 * updating rows by name, moving rows to the top, case-insensitive filtering, sorting by a fixed
 * set of column names and the row cache. The GroupsStore fixture opens a fresh store for each test
 * and reads results back through a second connection after Commit. GroupsFile places a file at the
 * store's path before any store opens it.
 */
#include "store/Groups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/DataDir.h"
#include "store/SqlStatement.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

namespace {
// The messages the store shows while recovering; the tests compare the captured texts with these
// exactly, so a change of wording in the store must be made here as well.
constexpr const char* kCorruptText = "Possible database corruption.\nClearing grouplist and retrying...";
constexpr const char* kOldVersionText = "Old database version.\nResetting the group and retrying...";
constexpr const char* kGiveUpText = "Sorry, didn't work out. Please restart Morlavintex ASAP...";

// amount is set to last - first, so Row("x", 3'000'000'000, 9'000'000'000) carries 6'000'000'000,
// the value read back in AddingAKnownNameChangesOnlyItsSubscription.
Group Row(const std::string& name, int64_t first = 0, int64_t last = 0, int32_t state = 0, const std::string& dir = {},
          int64_t lastscanned = 0) {
    Group group;
    group.SetName(name);
    group.first = first;
    group.last = last;
    group.amount = last - first;
    group.state = state;
    group.SetDownloadDir(dir);
    group.lastscanned = lastscanned;
    return group;
}

class GroupsStore : public testing::Test {
protected:
    // An Open that fails stops each test here, before its body runs.
    void SetUp() override { ASSERT_EQ(groups.Open(), 1); }

    void Add(const Group& group, bool moveToTop = false) { ASSERT_EQ(groups.AddGroup(&group, moveToTop), 1); }

    // The names in list order, read row by row past the cache.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        Group row;
        // GetAt returns 0 past the last row, which ends the loop, so the result is the whole
        // visible list in order.
        for (int64_t index = 0; groups.GetAt(index, &row); ++index) names.push_back(row.Name());
        return names;
    }
    // name -> sortorder as committed, read through a connection of its own.
    std::map<std::string, int64_t> SortOrders() {
        // Commit comes first so that a separate connection sees the rows the store has written.
        groups.Commit();
        // A connection of its own bypasses the store's row cache and shows what is actually
        // stored.
        SqlDatabase reader;
        EXPECT_EQ(reader.Open(groups.Path()), SQLITE_OK);
        SqlStatement select(reader);
        select.PrepareUncached("SELECT name,sortorder FROM groups");
        std::map<std::string, int64_t> orders;
        while (select.Step()) orders[select.ColumnText(0)] = select.ColumnInt64(1);
        return orders;
    }
    int64_t Scalar(const std::string& sql) {
        groups.Commit();
        SqlDatabase reader;
        EXPECT_EQ(reader.Open(groups.Path()), SQLITE_OK);
        SqlStatement select(reader);
        select.PrepareUncached(sql);
        return select.StepScalar();
    }

    // Declared before groups, so the data directory is created first and is destroyed only after
    // the store, since members are destroyed in reverse order.
    TempDataDir dir;
    MessageCapture messages;
    Groups groups;
};

// A file the store did not make, at the path it opens.
class GroupsFile : public testing::Test {
protected:
    std::string Path() const { return dir.dataDir() + "groups.db"; }
    TempDataDir dir;
    MessageCapture messages;
};
}  // namespace

TEST_F(GroupsStore, NewFileIsVersionTwelveWithTheTableAndIndex) {
    EXPECT_EQ(groups.Path(), dir.dataDir() + "groups.db");
    EXPECT_EQ(groups.RowCount(), 0);
    EXPECT_EQ(groups.CheckVersion(), 12);
    EXPECT_EQ(Scalar("PRAGMA user_version"), 12);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('groups','groups_index')"), 2);
    // A second Open on a store that is already open still returns 1 and shows no message.
    EXPECT_EQ(groups.Open(), 1) << "an open store stays open";
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GroupsFile, OtherVersionIsReplacedByAnEmptyList) {
    ASSERT_TRUE(EnsureDataDir());
    {
        SqlDatabase old;
        ASSERT_EQ(old.Open(Path()), SQLITE_OK);
        // A one-column table marked version 11: the store must replace it rather than read it, and
        // the AddGroup below succeeds only because the new table has every column.
        old.Execute("CREATE TABLE groups (name VARCHAR PRIMARY KEY)");
        old.Execute("INSERT INTO groups VALUES ('old.row')");
        old.Execute("PRAGMA user_version = 11");
    }
    Groups groups;
    ASSERT_EQ(groups.Open(), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kOldVersionText});
    EXPECT_EQ(groups.Count(), 0);
    Group row = Row("a.b");
    EXPECT_EQ(groups.AddGroup(&row, false), 1) << "the new file has the whole schema";
}

TEST_F(GroupsFile, CorruptFileIsResetOnce) {
    ASSERT_TRUE(EnsureDataDir());
    // 8192 bytes of 'x' cannot be read as a database, so exactly one corruption message means the
    // first reset was enough.
    ASSERT_TRUE(WriteFile(Path(), std::string(8192, 'x')));
    Groups groups;
    ASSERT_EQ(groups.Open(), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kCorruptText});
    Group row = Row("a.b", 1, 5);
    EXPECT_EQ(groups.AddGroup(&row, false), 1);
    EXPECT_EQ(groups.Count(), 1);
}

TEST_F(GroupsFile, FileThatCannotBeMadeGivesUpAfterOneReset) {
    // A folder where the file should be: it can neither be opened nor deleted.
    ASSERT_TRUE(CreateDirectories(Path() + "/inside", 0700));
    Groups groups;
    EXPECT_EQ(groups.Open(), 0);
    // The corruption message and then the give-up message, in that order; the store stays closed
    // and every operation returns 0 until a later Open succeeds.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{kCorruptText, kGiveUpText}));
    EXPECT_FALSE(groups.IsOpen());
    Group row = Row("a.b");
    EXPECT_EQ(groups.AddGroup(&row, false), 0);
    EXPECT_EQ(groups.Count(), 0);

    std::filesystem::remove_all(Path());
    EXPECT_EQ(groups.Open(), 1) << "a later Open tries again";
}

TEST_F(GroupsStore, AddingAKnownNameChangesOnlyItsSubscription) {
    Add(Row("alt.binaries.big", 3'000'000'000, 9'000'000'000));
    EXPECT_EQ(groups.RowCount(), 1);
    // Same name again: first, last and amount keep the values of the first add, while state,
    // directory and lastscanned take the new ones. The values above 2^32 check that 64-bit numbers
    // survive storage.
    Add(Row("alt.binaries.big", 1, 2, 1, "/downloads/big/", 4'102'444'800));
    EXPECT_EQ(groups.RowCount(), 1);

    Group read;
    ASSERT_EQ(groups.GetByName("alt.binaries.big", &read), 1);
    EXPECT_EQ(read.first, 3'000'000'000);
    EXPECT_EQ(read.last, 9'000'000'000);
    EXPECT_EQ(read.amount, 6'000'000'000);
    EXPECT_EQ(read.state, 1);
    EXPECT_EQ(read.DownloadDir(), "/downloads/big/");
    EXPECT_EQ(read.lastscanned.load(), 4'102'444'800);
    EXPECT_EQ(groups.GetByName("alt.unknown", &read), 0);
}

TEST_F(GroupsStore, RowsMovedToTheTopCountDown) {
    Add(Row("a.one"));
    Add(Row("a.two"));
    Add(Row("a.three"));
    // Each move to the top takes the next lower sortorder (-1, -2, -3), and the list is shown by
    // ascending sortorder, so the row moved last comes first.
    Add(Row("a.one"), true);
    Add(Row("a.two"), true);
    Add(Row("a.three"), true);
    const auto orders = SortOrders();
    EXPECT_EQ(orders.at("a.one"), -1);
    EXPECT_EQ(orders.at("a.two"), -2);
    EXPECT_EQ(orders.at("a.three"), -3);
    groups.Count();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.three", "a.two", "a.one"}));
}

TEST_F(GroupsStore, FilterFindsThePartOfTheNameInAnyCase) {
    // "alt.bin" matches at the start, in uppercase and in the middle of "comp.alt.bin", but not
    // "misc.test", which gives 3 of the 4 rows.
    for (const char* name : {"alt.binaries.x", "ALT.BINARIES.Y", "comp.alt.bin", "misc.test"}) Add(Row(name));
    groups.SetFilter("alt.bin");
    EXPECT_EQ(groups.Count(), 3);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"alt.binaries.x", "ALT.BINARIES.Y", "comp.alt.bin"}));
    groups.SetFilter("");
    EXPECT_EQ(groups.Count(), 4);
}

TEST_F(GroupsStore, SameFilterAgainKeepsTheCache) {
    Add(Row("a.b"));
    Add(Row("a.c"));
    groups.SetFilter("a.");
    groups.Count();
    // Loads rows 0 and 1 into the cache, so the update below reaches only the file.
    ASSERT_EQ(groups.Prefetch(0, 2), 1);
    Add(Row("a.b", 0, 0, 1));  // changes the row behind the cache's back

    groups.SetFilter("a.");
    Group read;
    ASSERT_EQ(groups.GetAt(0, &read), 1);
    EXPECT_EQ(read.state, 0) << "still the cached row";

    // "a" differs from "a.", so the cache is dropped and the changed state 1 is read from the
    // file.
    groups.SetFilter("a");
    EXPECT_EQ(groups.RowCount(), 2) << "a new text marks the count stale";
    ASSERT_EQ(groups.GetAt(0, &read), 1);
    EXPECT_EQ(read.state, 1);
}

TEST_F(GroupsStore, AddingUnderAFilterCountsOnlyRowsItShows) {
    Add(Row("alt.one"));
    groups.SetFilter("alt");
    EXPECT_EQ(groups.RowCount(), 1);
    // "comp.two" does not match the filter, so RowCount goes from 1 to 2 only because of
    // "alt.three".
    Add(Row("comp.two"));
    Add(Row("alt.three"));
    EXPECT_EQ(groups.RowCount(), 2);
    EXPECT_EQ(groups.Count(), 2);
}

TEST_F(GroupsStore, SortByNameInBothDirections) {
    Add(Row("a.b", 0, 0, 1));
    Add(Row("c.d"));
    Add(Row("b.c"));
    groups.Count();

    groups.sortDirection = 1;
    ASSERT_EQ(groups.Sort("name"), 1);
    // List order follows ascending sortorder, so these exact values fix both what Sort stores and
    // the order Listed returns.
    EXPECT_EQ(SortOrders(), (std::map<std::string, int64_t>{{"a.b", 0}, {"c.d", -1}, {"b.c", -2}}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b.c", "c.d", "a.b"}));

    groups.sortDirection = 0;
    ASSERT_EQ(groups.Sort("name"), 1);
    EXPECT_EQ(SortOrders(), (std::map<std::string, int64_t>{{"a.b", 4}, {"c.d", 5}, {"b.c", 6}}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.b", "c.d", "b.c"}));
    // The store remembers the column from the last successful Sort.
    EXPECT_EQ(groups.SortColumn(), "name");
}

TEST_F(GroupsStore, SortByEveryColumnKeepsNameOrderForEqualValues) {
    Add(Row("x.small", 10, 20, 0, "/b/"));
    Add(Row("y.large", 10, 5'000'000'000, 0, "/a/"));
    Add(Row("w.small", 10, 20, 0, "/c/"));
    groups.Count();
    groups.sortDirection = 1;
    const std::map<std::string, std::vector<std::string>> expected = {
        {"first", {"w.small", "x.small", "y.large"}},
        {"last", {"w.small", "x.small", "y.large"}},
        {"amount", {"w.small", "x.small", "y.large"}},
        {"downloaddir", {"y.large", "x.small", "w.small"}},
        {"name", {"w.small", "x.small", "y.large"}},
    };
    // Ties fall back to name order: for first, all three rows hold 10 and still come out as w, x,
    // y.
    for (const auto& [column, names] : expected) {
        ASSERT_EQ(groups.Sort(column), 1) << column;
        EXPECT_EQ(Listed(), names) << column;
    }
}

TEST_F(GroupsStore, SortRefusesEveryOtherColumnName) {
    Add(Row("a.b"));
    // Only the exact accepted column names work: case differs in "NAME", and the SQL fragments
    // must be refused. Count still being 1 and the absence of messages show that none of them ran.
    for (const char* column : {"", "state", "sortorder", "name; DROP TABLE groups", "name DESC,(SELECT 1)", "NAME"})
        EXPECT_EQ(groups.Sort(column), 0) << column;
    EXPECT_EQ(groups.Count(), 1);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GroupsStore, GetAtPastTheEndLeavesTheRecordAlone) {
    Add(Row("a.b"));
    Group read = Row("untouched", 7, 9);
    // Index 1 is one past the only row, and -1 is below the start; both must leave every field of
    // the record as it was.
    EXPECT_EQ(groups.GetAt(1, &read), 0);
    EXPECT_EQ(groups.GetAt(-1, &read), 0);
    EXPECT_EQ(read.Name(), "untouched");
    EXPECT_EQ(read.first, 7);
}

TEST_F(GroupsStore, ActiveGroupsAreTheTickedRowsInListOrder) {
    Add(Row("a.one", 1, 2, 1, "/one/"));
    Add(Row("a.two"));
    Add(Row("a.three", 0, 0, 1));
    // Re-adding with moveToTop gives a.three sortorder -1, so it comes ahead of a.one; a.two has
    // state 0 and is left out.
    Add(Row("a.three", 0, 0, 1), true);
    // The stale entry checks that GetActiveGroups replaces the vector's contents rather than
    // appending to them.
    std::vector<Group> active{Row("stale")};
    ASSERT_EQ(groups.GetActiveGroups(active), 1);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].Name(), "a.three");
    EXPECT_EQ(active[1].Name(), "a.one");
    EXPECT_EQ(active[1].DownloadDir(), "/one/");

    ASSERT_EQ(groups.ClearSubscriptions(), 1);
    groups.GetActiveGroups(active);
    EXPECT_TRUE(active.empty());
}

TEST_F(GroupsStore, ResetEmptiesTheFileAndStartsTheTopPositionsAgain) {
    Add(Row("a.b"), true);
    Add(Row("c.d"), true);
    groups.SetFilter("a");
    groups.sortDirection = 0;
    // The store stays open, its file is emptied and sortDirection goes back to 1, while the filter
    // text is kept.
    groups.ResetDatabase();
    EXPECT_TRUE(groups.IsOpen());
    EXPECT_EQ(groups.Count(), 0);
    EXPECT_EQ(groups.sortDirection.load(), 1);
    EXPECT_EQ(groups.Filter(), "a");
    Add(Row("a.x"), true);
    // The top positions start again, so the first row moved to the top gets -1 once more.
    EXPECT_EQ(SortOrders().at("a.x"), -1);
}

TEST_F(GroupsStore, CommittedRowsSurviveAnotherConnection) {
    Add(Row("a.b", 1, 10, 1, "/x/"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM groups WHERE state=1"), 1);
    groups.Close();
    EXPECT_FALSE(groups.IsOpen());
    Group read;
    // A closed store finds nothing; after reopening, the committed row is read from the file.
    EXPECT_EQ(groups.GetByName("a.b", &read), 0);
    ASSERT_EQ(groups.Open(), 1);
    EXPECT_EQ(groups.GetByName("a.b", &read), 1);
}

TEST(GroupsClosed, OperationsDoNothing) {
    TempDataDir dir;
    Groups groups;
    Group row = Row("a.b");
    std::vector<Group> active;
    EXPECT_EQ(groups.AddGroup(&row, true), 0);
    // A null record is refused with 0 even before the store is opened.
    EXPECT_EQ(groups.AddGroup(nullptr, false), 0);
    EXPECT_EQ(groups.GetAt(0, &row), 0);
    EXPECT_EQ(groups.Prefetch(0, 10), 0);
    EXPECT_EQ(groups.GetByName("a.b", &row), 0);
    EXPECT_EQ(groups.GetActiveGroups(active), 0);
    EXPECT_EQ(groups.Sort("name"), 0);
    EXPECT_EQ(groups.Count(), 0);
    EXPECT_EQ(groups.Commit(), 0);
    EXPECT_EQ(groups.ClearSubscriptions(), 0);
    groups.SetFilter("works closed too");
    EXPECT_EQ(groups.Filter(), "works closed too");
    groups.ResetDatabase();
    EXPECT_FALSE(groups.IsOpen());
    // Without Open, ResetDatabase neither opens the store nor creates the file.
    EXPECT_FALSE(FileExists(dir.dataDir() + "groups.db"));
}
