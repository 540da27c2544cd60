#pragma once
// Walks the rows a group lists (the rows Group::Query lists, in its order) from one row to an
// end of the list, a page at a time, for work that must read the whole list without holding it
// in memory, nor the database lock between two pages.
//
// The first page is found by its row index; each next one by the list key (sortorder, ischild,
// date, row id) of the last row read, which the list index answers at once, so a page deep in a
// long list costs no more than the first. A row stored, deleted or moved between two pages
// shifts the row numbers of the rows after it, as it would in the list itself.
//
// One thread uses a walk at a time. The group must stay open while the walk is used.
#include <cstdint>
#include <functional>

class Group;
class SqlStatement;

class ListPages {
public:
    // The page size of the program's walks: a few thousand rows per read, so few queries, and the
    // database lock is given up between pages.
    static constexpr int64_t kPageRows = 4096;

    // The walk from list row `startRow` towards the last row (backward: towards the first).
    ListPages(Group& group, int64_t startRow, bool backward, int64_t pageRows);

    // Called for each row of a page, under the database lock, with the row's list index and the
    // statement whose columns 0 to 16 hold the row's stored fields (kAttachmentColumns order).
    // Returns false to end the walk.
    using Visit = std::function<bool(int64_t row, const SqlStatement& columns)>;

    // Reads the next page and visits its rows. False when the walk has ended: the list has no
    // further row, the visitor ended it, or the group has no database.
    bool Next(const Visit& visit);

private:
    struct ListKey {
        int64_t sortorder = 0, ischild = 0, date = 0, rowid = 0;
    };
    // Finds the key of list row `startRow`; false when there is no such row.
    bool FindStartKey();

    Group& group;
    int64_t nextRow;
    const bool backward;
    const int64_t pageRows;
    ListKey key;         // of the last row read, or of the start row before the first page
    bool started = false;
    bool ended = false;
};
