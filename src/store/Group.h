#pragma once
// A Group is both the record of one newsgroup as the program lists it and the owner of that
// newsgroup's database file (<data folder>/<name>.db, the name through GroupFileName), which
// holds its attachments and their articles. The reserved groups "queue" and "log" are Groups too.
//
// Groups that open a database live at stable addresses, held by shared_ptr. Any thread may use
// an open group; statements are serialised by the database's lock. Lock order: see SqlDatabase.h.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/Attachment.h"
#include "store/BindParam.h"
#include "store/DatabaseFile.h"
#include "store/ListRun.h"
#include "store/SqlDatabase.h"
#include "store/SqlStatement.h"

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
    // The newsgroup's name ("queue" or "log" for the reserved groups): the next Open opens the
    // database of this name; setting it does not move a database that is open.
    std::string Name() const;
    void SetName(const std::string& groupName);
    // The download directory of the group; empty means the default one.
    std::string DownloadDir() const;
    void SetDownloadDir(const std::string& directory);
    // The database file, set by Open: data folder + GroupFileName(name) + ".db", or the file an
    // earlier version made under the name itself when that one is there.
    std::string Path() const;
    int64_t first = 0;        // group list: first article number on the server
    int64_t amount = 0;       // group list: article count
    int64_t last = 0;         // group list: last article number
    int32_t state = 0;        // group list: 1 = subscribed
    std::atomic<int64_t> maxArticleId{0};  // highest stored article number (GetMaxArticleId)
    std::atomic<int64_t> lastscanned{0};   // time of the last scan start
    // 1 = visibleCount must be counted again. Count clears it before it counts, so a change
    // made while it counts leaves it set; callers only test it.
    std::atomic<int32_t> countStale{1};
    std::atomic<int64_t> visibleCount{0};  // rows the article list shows
    std::atomic<int64_t> totalKB{0};       // the queue: sum of its rows' sizes in KB
    std::atomic<int32_t> sortDirection{1}; // non-zero = ascending
    bool reserved = false;                 // "queue" or "log"

    // The article list's filter text while this group is shown, and the LIKE pattern made of
    // it ("%" + filter + "%"). SetFilter also empties the row cache and marks the count stale.
    // Strings that the window thread writes and workers read: reached only through these, like
    // the name, the download directory and the path above.
    std::string Filter() const;
    std::string LikePattern() const;
    void SetFilter(const std::string& text);
    // The column the list was last sorted by; empty when the list is in no column's order.
    std::string SortColumn() const;
    void SetSortColumn(const std::string& column);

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

    // --- storing articles (GroupStore.cpp) ------------------------------------------------
    // Any thread. Each call holds the database lock for its whole run and works inside one
    // transaction (joining the open one of a newsgroup's first scan).

    // Writes one article row unless its MessageId is stored already. The number of rows written:
    // 1, or 0 for a duplicate, a failed write (reported), a null record or a closed group.
    int AddMessage(const MessageVars* m);
    // Sets a.multigroup to the key that every file of one multi-file post shares: the subject
    // from its first double quote on when a second one follows, else the subject up to its
    // first ".", with every digit removed. Returns 1.
    static int MakeMultigroupKey(Attachment& a);
    // Stores one article m of the attachment a, or (m null) the whole attachment with its
    // partsArray. A known file grows; a new one is inserted with its state, and the files of one
    // post are gathered under a parent row (state 7). In the queue and the log it is a plain
    // insert; an Id already there only takes the record's state and dir, except a queue row in
    // hand (kInHandStates), which keeps both. An article whose MessageId is already stored changes
    // nothing, and so does one of a new file whose Id a multigroup parent already holds. Changes a's multigroup, state, bytes, lines, partcount, sortorder, ischild and
    // visible. 1 on success (a duplicate included); 0 when a is null, the group is closed or a
    // write failed (reported).
    int AddAttachment(Attachment* a, const MessageVars* m = nullptr);
    // The highest ArticleId stored (0 when none), also kept in maxArticleId.
    int64_t GetMaxArticleId();
    // Where the next scan of the server at host:port resumes: the highest article number a scan
    // stored from it, or 0 when none is kept (or the group is closed). Servers number their
    // articles each their own way, so each has its own point; no login detail is kept.
    int64_t GetResumePoint(const std::string& host, int64_t port);
    // Keeps `article` as that server's resume point. 1, or 0 when closed or the write failed.
    int SetResumePoint(const std::string& host, int64_t port, int64_t article);

    // --- reading the list (GroupRead.cpp) -------------------------------------------------
    // Any thread: the window thread lists the shown group while download threads read the
    // queue's first row.

    // A list query in progress: the statement holds the database's lock until the query is
    // destroyed, and the connection stays alive while it lives.
    struct ListQuery {
        explicit ListQuery(std::shared_ptr<SqlDatabase> db) : database(std::move(db)), statement(*database) {}
        std::shared_ptr<SqlDatabase> database;
        SqlStatement statement;
    };
    static constexpr int64_t kCountForm = -1;
    // The list order: every row has its own place in it (the row id settles ties).
    static constexpr const char* kListKeyColumns = "sortorder,ischild,date,ROWID";
    // The condition of the list query, "WHERE ... " (empty in the queue and the log), with its
    // parameters appended to params in their order; for readers that walk the list with queries
    // of their own (ListPages).
    std::string ListCondition(std::vector<sqlite::BindParam>& params) const;
    // The list in order (sortorder, ischild, date, row id): `count` rows from row `start`, or the
    // number of rows when start is kCountForm. A newsgroup lists the rows that UseMultiGroups,
    // ShowIncomplete and the filter let through; the queue and the log list every row. Null
    // when the group is closed.
    std::unique_ptr<ListQuery> Query(int64_t start, int64_t count);
    // Counts the listed rows into visibleCount and returns it (0 when closed).
    int64_t Count();
    enum class CacheUse { Allow, Bypass };
    // Fills the stored fields of *out with list row `row` (its parts, status text and body lines
    // stay). The row cache answers first unless bypassed: the download loop's take of the
    // queue's first row bypasses it, because storing and MoveToTop leave the cache behind the
    // table. 1 when filled; 0 for a null record, a closed group or a row past the end.
    int GetAt(int64_t row, Attachment* out, CacheUse cacheUse = CacheUse::Allow);
    // Reads `count` list rows from `start` into the row cache, which then holds this window
    // only. 1, or 0 when closed.
    int Prefetch(int64_t start, int64_t count);
    // Fills the stored fields of *out with the row whose Id is `id`. 1 when found; 0 for a null
    // record, a closed group or an unknown Id (*out unchanged).
    int GetById(const std::string& id, Attachment* out);
    // The list row of the row whose Id is `id`: the number of listed rows before it. -1 when no
    // listed row has the Id (it is gone, hidden or filtered out) or the group is closed. It walks
    // the list's index up to the row, so it is for a few rows at a time.
    int64_t ListRowOf(const std::string& id);
    // Replaces a->partsArray with the attachment's articles in ascending part number. 1, or 0
    // for a null record or a closed group.
    int LoadParts(Attachment* a);
    // The queue's first row in list order that no download slot has in hand (kInHandStates), read
    // past the row cache, into the stored fields of *out. 1 when found; 0 when every row is in
    // hand or there is none, for a null record or a closed group.
    int GetFirstWaiting(Attachment* out);
    // The files of the multigroup parent p as stored, without parts and without changing any
    // row (SetExpanded with a collecting array expands the parent as it collects). Empty when p
    // is null or no parent of this group, or the group is closed.
    std::vector<Attachment> GetChildren(const Attachment* p);
    // Every row in `state`, in list order, without parts (the queue's rows that a killed run
    // left in hand). Empty for a closed group.
    std::vector<Attachment> GetByState(int32_t state);
    // Every row that no download slot has in hand (kInHandStates), in list order, without parts:
    // one query (Clear Queue). Empty for a closed group.
    std::vector<Attachment> GetWaiting();

    // --- changing rows (GroupChange.cpp, GroupSort.cpp) -----------------------------------
    // Any thread. Each returns 0 and changes nothing for a null record or a closed group, else
    // 1 (0 too when a write failed; it is reported).

    // Sets the row's state and dir to a's and empties the row cache.
    int SetState(const Attachment* a);
    // Deletes the records' rows and articles. A parent (state 7) takes its children, which are
    // appended to *list. visibleCount and totalKB follow the records of the rows really deleted.
    int Delete(std::vector<Attachment>* list);
    // Deletes the rows that the list shows in the runs (list row indexes as they are now), with
    // their articles, as Delete does with those rows read: a parent takes its children. The
    // counts are taken anew. For Remove From List after Select All: the rows are chosen in SQL,
    // never read into records.
    int DeleteListed(const std::vector<ListRun>& runs);
    // Deletes the rows with these Ids, with their articles, in one transaction: a parent takes
    // its children, Ids already gone are skipped, and the counts are taken anew. In the queue, a
    // row that a download slot has in hand at this moment (kInHandStates) stays. For Find's
    // Remove and Keep, which collect Ids while reading the list page by page.
    int DeleteByIds(const std::vector<std::string>& ids);
    // Deletes every attachment dated before `limit` with its articles. A child whose parent
    // goes becomes a listed row of its own; a parent whose files all go goes too.
    int DeleteOlderThan(int64_t limit);
    // Moves the row to the top of the list (one below the smallest sortorder); the list is then
    // in no column's order. The row cache is left to the caller's refresh.
    int MoveToTop(const Attachment* a);
    // Exchanges the sortorder of list rows r1 and r2 (nothing when either is missing).
    int SwapOrder(int64_t r1, int64_t r2);
    // Renumbers every row in the order of `column` (ascending when sortDirection is non-zero);
    // with multigroups in use a family keeps together at its first member's place. The log is
    // never sorted. A name that is not a column of `attachments` is refused (0, logged).
    int Sort(const std::string& column);
    // Expands (1) or collapses (0) the parent p: its children become listed or hidden. Children
    // are appended to *children, as read, when it is given. Marks the count stale.
    int SetExpanded(const Attachment* p, int32_t expand, std::vector<Attachment>* children = nullptr);
    // SetExpanded for every parent of the group.
    int SetAllExpanded(int32_t expand);

    // The row cache of the article list: the rows of the latest Prefetch by list index.
    std::mutex cacheLock;
    std::unordered_map<int64_t, Attachment> rowCache;

    std::recursive_mutex lifecycleLock;  // open, close and reset

private:
    bool ApplySettingsAndSchema(SqlDatabase& database);
    // The indexes that hold sortorder. A sort that renumbers most rows drops them first and
    // builds them anew afterwards: one build costs less than moving every row's entries.
    // Drop gives false when an index could not be dropped (the failure is reported).
    static bool DropOrderIndexes(SqlDatabase& database);
    static bool CreateOrderIndexes(SqlDatabase& database);
    void SetDatabase(std::shared_ptr<SqlDatabase> database);
    void SetPath(const std::string& file);
    // Removes the database file and its side files; a failure is logged.
    void DeleteFiles();
    void ClearRowCache();
    // Empties the row cache; callers hold the database lock.
    void EmptyRowCache();

    // "ORDER BY " and kListKeyColumns: the list's order.
    static const std::string kListOrder;
    // Delete takes this many records or more in bulk. Bulk deletion gathers the Ids in the
    // temporary table "doomed" (MarkDoomed), then deletes by it (DeleteDoomed) and counts
    // afresh (RecountAfterBulkDelete). The caller holds the database lock throughout.
    static constexpr size_t kBulkDelete = 1000;
    static bool ClearDoomed(SqlDatabase& database);
    static bool MarkDoomed(SqlDatabase& database, const std::vector<Attachment>& list);
    static bool DeleteDoomed(SqlDatabase& database);
    void RecountAfterBulkDelete();

    // Whether the list shows this record under the current settings and filter: the rule of
    // the list query's WHERE, to keep visibleCount in step without counting.
    bool IsListed(const Attachment& a) const;
    // The LIKE pattern while a filter is set, else "".
    std::string ActiveLikePattern() const;
    bool IsQueue() const { return reserved && Name() == "queue"; }
    bool IsLog() const { return reserved && Name() == "log"; }
    // SetState for a row queued again: a queue row that a slot has in hand keeps its state, so
    // that no second slot takes it.
    int SetStateUnlessInHand(const Attachment* a);
    int UpdateState(const Attachment* a, bool unlessInHand);
    // The condition "not in hand" (kInHandStates) of a statement, and the binding of its
    // parameters from `first` on.
    static constexpr const char* kNotInHand = "state NOT IN (?,?,?)";
    static void BindNotInHand(SqlStatement& statement, int first);
    // Parts of AddAttachment; the caller holds the database lock.
    bool GrowKnownFile(SqlDatabase& database, const Attachment& a, const MessageVars& m, bool& known);
    bool PlaceInFamily(SqlDatabase& database, Attachment& a, bool& joined);
    // Gives a record without a place one after the rows stored so far. False when it failed.
    bool PlaceAfterLastRow(SqlDatabase& database, Attachment& a);
    // Whether a row has the Id.
    static bool IdTaken(SqlDatabase& database, const std::string& id);
    // A new file whose Id a multigroup parent holds cannot have a row of its own (and must not
    // grow or restate the parent): this takes back the article row just written for it, so
    // nothing of it is stored. False when it failed.
    static bool DropArticle(SqlDatabase& database, const MessageVars& m);
    // The rows whose multigroup key is `key`: a parent and its files.
    std::vector<Attachment> ReadFamily(SqlDatabase& database, const std::string& key);
    // Whether a family read by ReadFamily holds its parent row, the one whose Id is `key`: only
    // then is it a family (an ordinary row whose Id equals some post's key has no children).
    static bool HoldsParent(const std::vector<Attachment>& family, const std::string& key);

    mutable std::mutex dbPointerLock;  // a leaf lock: guards `db` only
    std::shared_ptr<SqlDatabase> db;
    mutable std::mutex textLock;       // a leaf lock: guards the six strings below
    std::string downloaddir;
    std::string name;
    std::string path;
    std::string filter;
    std::string likePattern;
    std::string sortColumn;
};
