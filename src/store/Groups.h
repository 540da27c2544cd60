#pragma once
// The group list: every newsgroup that a news server offers, kept in "groups.db" in the data
// folder, so that the groups page can show it as a virtual list, searched by a part of the name,
// sorted by a column, with a tick for each subscribed group. A row is a Group record of which
// seven fields are stored: name, first, last, amount, state (1 = subscribed, 0 = not), download
// directory and last-scan time. The list shows the rows in ascending sortorder.
//
// Threads: the groups page (UI thread) and the group-list retrieval (its worker) use one store
// at once; every operation may be called from either. `lock`, the Groups lock, guards the
// connection, the row cache and the filter; every operation that uses the connection holds it
// for its whole run, so that none uses a connection that a reset on the other thread is closing,
// and no query reads a filter that is being changed. Lock order: the new-list lock of a
// retrieval (LockForNewList), then the Groups lock, then the database's lock (SqlDatabase.h).
//
// Every operation that touches the database returns 0 (or does nothing) while the store is
// closed. SQL errors are shown by the statement layer; the operations go on.
//
// While the store is open one transaction stays open, so that the retrieval's insert per listed
// group costs no commit of its own. Commit makes the changes so far durable; Close, ResetDatabase
// and the destructor commit as well. A crash loses only what was not committed, and the list can
// always be fetched again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/Group.h"
#include "store/SqlDatabase.h"

class SqlStatement;

class Groups {
public:
    static constexpr int kSchemaVersion = 12;
    // The columns the list can be sorted by (Sort refuses every other name).
    static constexpr const char* kSortColumns[] = {"name", "first", "last", "amount", "downloaddir"};

    Groups() = default;
    // Closes the database (committing).
    virtual ~Groups();
    Groups(const Groups&) = delete;
    Groups& operator=(const Groups&) = delete;

    // Opens or creates groups.db: 1 = open, 0 = failed. 1 at once when already open. A file that
    // cannot be opened or read, or that holds another version than 12, is reported, deleted and
    // made anew, once; when that fails too the store stays closed (a later Open tries again).
    int Open();
    // 12 when the open file has the right version (a new file is stamped 12); 0 when it had
    // another one: the store is then closed and the file deleted (Open makes a new one).
    int CheckVersion();
    bool IsOpen() const;
    // The open connection, or null (tests set pragmas on it).
    std::shared_ptr<SqlDatabase> Database() const;
    // data folder + "groups.db"; empty before the first Open.
    std::string Path() const;
    // Commits what was changed so far and goes on in a new transaction. 1; 0 when closed or
    // when the commit failed (a full disk: the statement layer has shown the error).
    int Commit();
    // Commits and closes the database; the store can be opened again.
    void Close();

    // Inserts the group as a new row (its sortorder one past the rows counted), or, when the
    // name is there already, sets that row's state, download directory and last-scan time only
    // (first, last, amount and sortorder stay). With moveToTop the row then goes to the top of
    // the list: each such call gives the next smaller sortorder (-1, -2, ...), so the row moved
    // last stands first. The row cache is not cleared: callers recount or sort when done.
    // 1 done; 0 for a null group, a closed store or a failed write.
    int AddGroup(const Group* group, bool moveToTop);

    // Fills the seven stored fields of *out with row `row` of the filtered, sorted list, from
    // the row cache when it holds the row. 1 filled; 0 when there is no such row (*out
    // unchanged).
    int GetAt(int64_t row, Group* out);
    // Reads `count` rows from `first` into the row cache, which then holds these rows only (the
    // rows the list is about to draw). 1, or 0 when closed.
    int Prefetch(int64_t first, int64_t count);
    // Drops one row from the row cache (the page changed it and redraws it).
    void Forget(int64_t row);
    // Every subscribed row (state 1) in list order, as records; `out` is emptied first.
    // 1, or 0 when closed.
    int GetActiveGroups(std::vector<Group>& out);
    // Fills *out with the row of that name: 1 found, 0 not.
    int GetByName(const std::string& name, Group* out);

    // The search text: the list then shows only the rows whose name contains it (SQLite's LIKE:
    // ASCII letters in any case; "%" and "_" are wildcards). Empty: every row. The same text
    // again changes nothing; another empties the row cache and marks the count stale (callers
    // recount). Works on a closed store too.
    void SetFilter(const std::string& text);
    // The same for a list of words: the rows whose name contains any of them (the wizard's
    // Keywords). Empty words are passed over; no word: every row. Filter() then gives the words
    // joined by blanks.
    void SetFilterAnyOf(const std::vector<std::string>& words);
    std::string Filter() const;

    // Renumbers the whole list by state and the column (one of kSortColumns), in one statement:
    // with sortDirection non-zero the unsubscribed rows come first, the column ascending; with
    // 0 the subscribed rows come first, the column descending. Equal values keep name order.
    // 1 done; 0 when closed, the column is empty or not a sortable column (logged).
    int Sort(const std::string& column);
    std::string SortColumn() const;
    // Flipped by the page before each Sort; ResetDatabase sets it to 1.
    std::atomic<int32_t> sortDirection{1};

    // Counts the rows under the current filter into the row count (no longer stale), empties the
    // row cache and returns the count (0 when closed).
    int64_t Count();
    // The row count, counted again first when it is stale: what the list's item count must be.
    int64_t RowCount();

    // Held by a group-list retrieval while it writes a new list, from the reset to its last
    // commit, so that one started while a stopped one still finishes waits for it. Taken before
    // the Groups lock.
    std::unique_lock<std::mutex> LockForNewList() { return std::unique_lock(newListLock); }

    // Empties the store: the file is deleted and a new, empty one opened (row count 0, sort
    // direction 1, the top position back at -1). Only when open. The filter and sort column stay.
    void ResetDatabase();
    // Clears every subscription (state 0) before the page marks the subscribed groups again.
    // 1, or 0 when closed.
    int ClearSubscriptions();

private:
    static constexpr const char* kCreateIndex = "CREATE INDEX IF NOT EXISTS groups_index ON groups (sortorder)";

    struct Row {
        std::string name;
        int64_t first = 0;
        int64_t last = 0;
        int64_t amount = 0;
        int32_t state = 0;
        std::string downloaddir;
        int64_t lastscanned = 0;
    };
    static Row ReadRow(const SqlStatement& statement);
    static void FillGroup(const Row& row, Group* out);

    // The rest run with `lock` held.
    bool ApplySettingsAndSchema(SqlDatabase& database);
    // Prepares the list query: the rows from `offset` (at most `limit`), or with offset -1 the
    // number of rows, under the current filter. False when it could not be prepared.
    bool PrepareList(SqlStatement& statement, int64_t offset, int64_t limit) const;
    int64_t CountLocked();
    // Whether the current filter lets the name through.
    bool PassesFilter(const std::string& name) const;
    void CloseLocked();

    std::mutex newListLock;             // see LockForNewList
    mutable std::recursive_mutex lock;  // the Groups lock
    std::unordered_map<int64_t, Row> rowCache;
    std::string sortColumn;
    // The rows whose name is LIKE any of these show; none: every row.
    void SetLikePatterns(std::string text, std::vector<std::string> patterns);

    std::string filter;
    std::vector<std::string> likePatterns;  // "%" + word + "%" for each word of the filter
    std::string path;
    int64_t topOrder = -1;                   // the sortorder of the next row moved to the top
    std::atomic<int64_t> rowCount{0};        // rows the list shows under the filter
    std::atomic<int32_t> countStale{1};      // 1 = rowCount must be counted again
    std::shared_ptr<SqlDatabase> db;         // null = closed
};
