#pragma once
// The rows selected in the article list, kept as runs of consecutive row indexes in ascending
// order: Select All on a million rows is one run, not a million indexes. ReadRows turns them
// into the rows themselves with one paged query per run.
#include <cstdint>
#include <vector>

#include "store/Attachment.h"
#include "store/ListRun.h"

class Group;

class RowRuns {
public:
    // Adds one row. Rows come in ascending order; a row that follows the last run extends it.
    void Add(int64_t row);
    // Adds `count` rows from `first` on, after every row added so far.
    void AddRun(int64_t first, int64_t count);

    const std::vector<ListRun>& Runs() const { return runs; }
    int64_t Count() const { return total; }
    bool Empty() const { return total == 0; }
    // The first row, or -1 when there is none.
    int64_t First() const { return runs.empty() ? -1 : runs.front().first; }

private:
    std::vector<ListRun> runs;
    int64_t total = 0;
};

// The rows of `runs` as the group lists them now, in ascending row order, without parts: one
// paged query per run. A row that cannot be read (it lies past the end, rows having gone since
// the selection was made) is left out, never stood in for by an empty record. Empty when the
// group is closed. The caller's thread; it holds the group's database lock while a run is read.
std::vector<Attachment> ReadRows(Group& group, const RowRuns& runs);
