#pragma once
// A Group is both the record of one newsgroup as the program lists it and the owner of that
// newsgroup's database file (<data folder>/<name>.db), which holds its attachments and their
// articles. The reserved groups "queue" and "log" are Groups too.
//
// Groups that open a database live at stable addresses, held by shared_ptr. Any thread may use
// an open group; statements are serialised by the database's lock. Lock order: see SqlDatabase.h.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "store/Attachment.h"
#include "store/SqlDatabase.h"

class Group : public std::enable_shared_from_this<Group> {
public:
    static constexpr int kSchemaVersion = 10;

    Group();
    virtual ~Group() = default;
    // Copies the record; the copy shares the open connection. likePattern, maxArticleId, the row
    // cache and the locks are not copied.
    Group(const Group& other);
    Group& operator=(const Group& other);

    // The program's own "queue" and "log" groups; only these may open those two names.
    static std::shared_ptr<Group> MakeReserved(const std::string& reservedName);

    // --- record fields ------------------------------------------------------------------
    std::string downloaddir;
    std::string name;
    std::string path;         // data folder + name + ".db"
    std::string filter;       // the article list's filter text while this group is shown
    std::string likePattern;  // "%" + filter + "%"
    int64_t first = 0;        // group list: first article number on the server
    int64_t amount = 0;       // group list: article count
    int64_t last = 0;         // group list: last article number
    int32_t state = 0;        // group list: 1 = subscribed
    int64_t maxArticleId = 0; // highest stored article number (GetMaxArticleId)
    int64_t lastscanned = 0;  // time of the last scan start
    std::atomic<int32_t> countStale{1};    // 1 = visibleCount must be counted again
    std::atomic<int64_t> visibleCount{0};  // rows the article list shows
    std::atomic<int64_t> totalKB{0};       // the queue: sum of its rows' sizes in KB
    std::string sortColumn;
    int32_t sortDirection = 1;             // non-zero = ascending
    bool reserved = false;                 // "queue" or "log"

    // --- the database ---------------------------------------------------------------------
    // Sets the record fields to their reset values; the connection is dropped, not closed.
    void Reset();
    // Opens or creates the database (an empty name means the stored name). 1 when the group has
    // an open database afterwards, else 0. Reports its failures through ShowMessage.
    int Open(const std::string& groupName = {});
    // 10 when the file is usable; 0 when it had another version and was deleted.
    int CheckVersion();
    // Commits the open transaction: 1 when open, else 0.
    int Commit();
    // Drops this record's hold on the connection; the connection commits and closes when its
    // last user lets go.
    void Close();
    // Deletes the database file and opens a new, empty one. 0 when the group was not open.
    int ResetDatabase();
    // The sum of the rows' sizes in KB (the queue's total), truncated.
    int64_t GetTotalKB();

    // The open connection, or null. Callers keep the pointer for the length of their work.
    std::shared_ptr<SqlDatabase> Database() const;
    bool IsOpen() const { return Database() != nullptr; }

    // The row cache of the article list (filled by the list reads).
    std::mutex cacheLock;
    std::unordered_map<int64_t, Attachment> rowCache;

    std::recursive_mutex lifecycleLock;  // open, close and reset

private:
    enum class OpenResult { Opened, Retry, Failed };
    OpenResult OpenAttempt(bool lastAttempt);
    // Returns 10 when the file is usable (a new file is stamped 10), -1 when it cannot be read,
    // else the other version it holds.
    static int StampVersion(SqlDatabase& database);
    bool ApplySettingsAndSchema(SqlDatabase& database);
    void SetDatabase(std::shared_ptr<SqlDatabase> database);
    void ClearRowCache();

    mutable std::mutex dbPointerLock;  // a leaf lock: guards `db` only
    std::shared_ptr<SqlDatabase> db;
};

// Removes the database file of a group and its WAL side files. False when the file exists and
// could not be removed.
bool DeleteDatabaseFiles(const std::string& path);
