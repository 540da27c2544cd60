#pragma once
// The search of Find/Filter, without a window: it reads the rows that the article list shows for
// a group (the rows Group::Query lists: visibility, UseMultiGroups, ShowIncomplete, the list's
// filter) and tells the window what to select, what to delete and where the next Find Next
// starts. It reads the list in pages, holding the group's database lock only while a page is
// read, so memory stays flat however long the list is.
//
// Any one thread at a time per search (the window's thread, or a worker it hands the search to).
// Messages go through ShowMessage: the engine's error for an expression that does not compile
// ("Regular expression:..."), and "Not found!" when a search ran and no row matched.
//
// The rows are matched outside the database lock, so a slow expression holds up nobody else
// who reads or writes the group (the list, an NZB import into the queue, a scan). A stop flag,
// tested before each row, ends the search early.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/FindRequest.h"

class Group;

inline constexpr const char* kNotFoundText = "Not found!";

struct FindResult {
    // List rows to select, ascending: the one row found (FindNext) or every match (SelectAll).
    std::vector<int64_t> selectRows;
    // The Ids of the rows to delete, in list order: the matches (RemoveAll) or every row that
    // does not match (KeepAll, also when nothing matched: the group is then emptied).
    std::vector<std::string> deleteIds;
    // The article list's start row for the next Find Next: the row found, or, after a search that
    // ran past an end of the list, the first row (past the last) or the last row (past the first).
    int64_t nextStartRow = 0;
    // Some row matched.
    bool matched = false;
    // False when the expression did not compile: no row was read, nothing is to be selected or
    // deleted, and nextStartRow is the start row as the search had moved it.
    bool searched = true;
    // The search was told to stop before its end: as when it did not compile, nothing is to be
    // selected or deleted, and nextStartRow is the start row as the search had moved it; no
    // message was shown.
    bool stopped = false;
};

// Runs one Find Next on the rows the group lists.
// startRow is the article list's start row, and startSelected whether that row is selected: a
// selected start row is stepped over, so that a repeated Find Next does not find the same row.
// A start row outside the list (-1 after a click on no row, or past the end of a list that has
// shrunk) starts the search at the end it runs from: the first row going down, the last going up.
// SelectAll, RemoveAll and KeepAll always search the whole list from the first row down.
// Without a database the group lists no row, so the search finds nothing. With `stop`, the
// search ends stopped at the first row it reaches once the flag is set.
FindResult RunFind(Group& rows, const FindRequest& request, int64_t startRow, bool startSelected,
                   const std::atomic<bool>* stop = nullptr);
