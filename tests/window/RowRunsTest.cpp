// The selection as runs of rows, and reading them with one paged query per run.
#include "store/GroupRowsFixture.h"
#include "window/RowRuns.h"

namespace {
// Trace callback for sqlite3_trace_v2: adds one to the int passed as context for each statement
// the connection runs, and returns 0.
int CountStatements(unsigned, void* counter, void*, void*) {
    ++*static_cast<int*>(counter);
    return 0;
}

class RowRunsRead : public GroupRows {
protected:
    // Builds a newsgroup whose rows are named row0, row1 and so on, all complete; Count is called
    // once they are inserted.
    std::shared_ptr<Group> GroupOf(int rows) {
        auto group = Newsgroup();
        for (int i = 0; i < rows; ++i) Insert(*group, Make("row" + std::to_string(i), STATE_COMPLETE, i + 1));
        group->Count();
        return group;
    }
    static std::vector<std::string> Ids(const std::vector<Attachment>& rows) {
        std::vector<std::string> ids;
        for (const auto& row : rows) ids.push_back(row.Id);
        return ids;
    }
};
}  // namespace

TEST(RowRuns, ConsecutiveRowsJoinOneRun) {
    RowRuns runs;
    EXPECT_TRUE(runs.Empty());
    // An empty set reports -1 as its first row.
    EXPECT_EQ(runs.First(), -1);
    // Rows 2, 3 and 4 join one run and 7 stands alone. Rows 9 and 10 start a third run, which
    // AddRun(11, 5) extends because 11 follows 10, giving 9 with count 2 + 5 = 7.
    for (int64_t row : {2, 3, 4, 7, 9, 10}) runs.Add(row);
    runs.AddRun(11, 5);
    ASSERT_EQ(runs.Runs().size(), 3u);
    EXPECT_EQ(runs.Runs()[0].first, 2);
    EXPECT_EQ(runs.Runs()[0].count, 3);
    EXPECT_EQ(runs.Runs()[1].first, 7);
    EXPECT_EQ(runs.Runs()[2].first, 9);
    EXPECT_EQ(runs.Runs()[2].count, 7);
    // Count sums the runs: 3 + 1 + 7 = 11.
    EXPECT_EQ(runs.Count(), 11);
    EXPECT_EQ(runs.First(), 2);
}

TEST_F(RowRunsRead, OnePagedQueryPerRun) {
    auto group = GroupOf(20);
    RowRuns runs;
    // Runs {0..2}, {10} and {15, 16}: three runs, so three traced statements.
    for (int64_t row : {0, 1, 2, 10, 15, 16}) runs.Add(row);
    int statements = 0;
    auto database = group->Database();
    sqlite3_trace_v2(database->handle, SQLITE_TRACE_STMT, CountStatements, &statements);
    const auto rows = ReadRows(*group, runs);
    sqlite3_trace_v2(database->handle, 0, nullptr, nullptr);
    EXPECT_EQ(statements, 3);
    EXPECT_EQ(Ids(rows), (std::vector<std::string>{"row0", "row1", "row2", "row10", "row15", "row16"}));
}

TEST_F(RowRunsRead, RowsThatCannotBeReadAreLeftOut) {
    auto group = GroupOf(5);
    RowRuns runs;
    runs.Add(1);
    // The run 3..12 in a five-row group yields only row3 and row4; the rows that are missing are
    // skipped without failing the read.
    runs.AddRun(3, 10);  // rows went since the selection: only 3 and 4 are left
    EXPECT_EQ(Ids(ReadRows(*group, runs)), (std::vector<std::string>{"row1", "row3", "row4"}));
    // Once the group is closed, reading gives an empty result rather than failing.
    group->Close();
    EXPECT_TRUE(ReadRows(*group, runs).empty());
}
