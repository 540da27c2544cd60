// The group list's database: opening, version, transaction, adding rows, reset.
#include "store/Groups.h"

#include "store/DataDir.h"
#include "store/DatabaseFile.h"
#include "store/FreeMemory.h"
#include "store/Log.h"
#include "store/MessageSink.h"
#include "store/SqlStatement.h"

namespace {
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS groups (name VARCHAR PRIMARY KEY, first INT, last INT, amount INT, state INT, "
    "downloaddir VARCHAR, lastscanned INT,sortorder INT)";

constexpr DatabaseFileTexts kTexts = {
    "Possible database corruption.\nClearing grouplist and retrying...",
    "Old database version.\nResetting the group and retrying...",
    "Sorry, didn't work out. Please restart Morlavintex ASAP...",
};
}  // namespace

Groups::~Groups() { Close(); }

int Groups::Open() {
    std::lock_guard guard(lock);
    if (db) return 1;
    if (!EnsureDataDir()) {
        ShowMessage(MessageKind::Error, "Cannot create the data folder " + GetDataDir());
        return 0;
    }
    path = GetDataDir() + "groups.db";
    // ApplySettingsAndSchema runs on the new connection and ends by opening the standing
    // transaction that Commit later renews.
    db = OpenDatabaseFile(path, kSchemaVersion, kTexts,
                          [this](SqlDatabase& database) { return ApplySettingsAndSchema(database); });
    if (!db) return 0;
    // Counting here sets rowCount and clears countStale, so the first RowCount after opening needs
    // no query.
    CountLocked();
    return 1;
}

// The list can always be fetched again, but the subscriptions and directories typed on the page
// live here until the page's OK: WAL with synchronous NORMAL keeps a crash or a power loss from
// damaging what was committed.
bool Groups::ApplySettingsAndSchema(SqlDatabase& database) {
    // A server's whole list (tens of thousands of rows, a few megabytes) fits the cache, so a
    // retrieval and a sort never wait on reads of pages they wrote a moment ago.
    const std::string kSetup[] = {
        "PRAGMA encoding = \"UTF-8\"",
        "PRAGMA synchronous = NORMAL",
        "PRAGMA journal_mode = WAL",
        "PRAGMA read_uncommitted = 1",
        "PRAGMA cache_size = " + std::to_string(CachePagesFromFreeMemory()),
        kCreateTable,
        kCreateIndex,
        "BEGIN",
    };
    // Only a corruption result stops the setup; any other error is passed over and the next
    // statement still runs.
    for (const auto& statement : kSetup)
        if (IsCorruption(database.Execute(statement))) return false;
    return true;
}

int Groups::CheckVersion() {
    std::lock_guard guard(lock);
    if (!db) return 0;
    if (StampUserVersion(*db, kSchemaVersion) == kSchemaVersion) return kSchemaVersion;
    ShowMessage(MessageKind::Info, kTexts.oldVersion);
    // The connection is closed before the files are deleted, so no connection still holds them
    // when they go.
    CloseLocked();
    if (!DeleteDatabaseFiles(path)) Log("could not delete %s\n", path.c_str());
    return 0;
}

bool Groups::IsOpen() const {
    std::lock_guard guard(lock);
    return db != nullptr;
}

std::shared_ptr<SqlDatabase> Groups::Database() const {
    std::lock_guard guard(lock);
    return db;
}

std::string Groups::Path() const {
    std::lock_guard guard(lock);
    return path;
}

int Groups::Commit() {
    std::lock_guard guard(lock);
    if (!db) return 0;
    // Holding the database's lock as well keeps any other statement from running between the
    // COMMIT and the following BEGIN.
    std::lock_guard statements(db->lock);
    // Checked before the COMMIT: when no transaction was open, the COMMIT's error is expected, so
    // it is neither reported nor counted as a failure.
    const bool inTransaction = sqlite3_get_autocommit(db->handle) == 0;
    const int committed = db->Execute("COMMIT");
    if (inTransaction && committed != SQLITE_DONE) db->ReportError();
    // BEGIN runs even after a failed COMMIT, so the store always keeps its standing transaction.
    db->Execute("BEGIN");
    return !inTransaction || committed == SQLITE_DONE ? 1 : 0;
}

void Groups::Close() {
    std::lock_guard guard(lock);
    CloseLocked();
}

void Groups::CloseLocked() {
    db.reset();  // the connection commits and closes
    rowCount = 0;
    // Marking the count stale makes the next RowCount after a reopen count again instead of
    // returning 0.
    countStale = 1;
    rowCache.clear();
}

int Groups::AddGroup(const Group* group, bool moveToTop) {
    if (!group) return 0;
    std::lock_guard guard(lock);
    if (!db) return 0;
    // Recounting first matters because the new row's sortorder is rowCount + 1, which puts it
    // after the rows counted: with 40 rows counted, the new row gets 41.
    if (countStale) CountLocked();
    const std::string name = group->Name();
    const std::string directory = group->DownloadDir();
    const int64_t lastscanned = group->lastscanned.load();
    {
        SqlStatement insert(*db);
        if (!insert.Prepare("INSERT OR IGNORE INTO groups VALUES (?,?,?,?,?,?,?,?)")) return 0;
        insert.BindAll(name, group->first, group->last, group->amount, int64_t{group->state}, directory, lastscanned,
                       rowCount.load() + 1);
        // INSERT OR IGNORE changes no row when the name exists already, which sends the call to
        // the update branch.
        const int64_t inserted = insert.StepChanges();
        if (insert.Result() != SQLITE_DONE) return 0;
        if (inserted == 1) {
            // rowCount holds only the rows the filter shows, so a new row outside the filter
            // leaves it unchanged.
            if (PassesFilter(name)) ++rowCount;
        } else {
            SqlStatement update(*db);
            if (!update.Prepare("UPDATE groups SET state=?,downloaddir=?,lastscanned=? WHERE name=?")) return 0;
            update.BindAll(int64_t{group->state}, directory, lastscanned, name);
            update.StepChanges();
            if (update.Result() != SQLITE_DONE) return 0;
        }
    }
    if (moveToTop) {
        SqlStatement top(*db);
        if (!top.Prepare("UPDATE groups SET sortorder=? WHERE name=?")) return 0;
        // topOrder starts at -1 and falls with each move: the first moved row gets -1, the next
        // -2, which sorts above it.
        top.BindAll(topOrder--, name);
        top.StepChanges();
        if (top.Result() != SQLITE_DONE) return 0;
    }
    return 1;
}

void Groups::ResetDatabase() {
    std::lock_guard guard(lock);
    if (!db) return;
    CloseLocked();
    if (!DeleteDatabaseFiles(path)) Log("could not delete %s\n", path.c_str());
    sortDirection = 1;
    topOrder = -1;
    // Open takes the recursive lock again on this thread, which std::recursive_mutex allows; it
    // makes the new, empty file and counts 0 rows.
    Open();
}

int Groups::ClearSubscriptions() {
    std::lock_guard guard(lock);
    if (!db) return 0;
    SqlStatement clear(*db);
    if (!clear.Prepare("UPDATE groups SET state=0 WHERE state!=0")) return 0;
    clear.StepChanges();
    // Cached rows hold their state, so they are dropped; the row count stays right because the
    // filter looks only at names.
    rowCache.clear();
    return clear.Result() == SQLITE_DONE ? 1 : 0;
}
