/*
 * Opens a database file in at most two rounds. Each round makes a fresh connection, checks or
 * stamps its user_version through StampUserVersion, then runs the caller's setup. A failure drops
 * that connection and shows the matching text. Before the second round it removes the file and its
 * side files through DeleteDatabaseFiles.
 */
#include "store/DatabaseFile.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "store/Log.h"
#include "store/MessageSink.h"

namespace {
// Reads PRAGMA user_version without the error box: an unreadable file is reported once, as
// corruption, by the caller. -1 when the file cannot be read.
int ReadUserVersion(SqlDatabase& database) {
    std::lock_guard guard(database.lock);
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(database.handle, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}
}  // namespace

bool IsCorruption(int result) {
    // Extended result codes keep the primary code in the low byte, so the extended kinds of
    // corruption count too.
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool DeleteDatabaseFiles(const std::string& path) {
    bool removed = true;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        // A missing file counts as removed; any other failure gives false, yet the remaining
        // suffixes are still tried.
        if (unlink(file.c_str()) != 0 && errno != ENOENT) removed = false;
    }
    return removed;
}

int StampUserVersion(SqlDatabase& database, int version) {
    const int found = ReadUserVersion(database);
    // A file at 0 is new and gets stamped; -1 or another version comes back as found, e.g. found 9
    // with version 10 returns 9.
    if (found != 0 && found != version) return found;
    database.Execute("PRAGMA user_version = " + std::to_string(version));
    return version;
}

std::shared_ptr<SqlDatabase> OpenDatabaseFile(const std::string& path, int version, const DatabaseFileTexts& texts,
                                              const std::function<bool(SqlDatabase&)>& setup) {
    for (bool lastAttempt : {false, true}) {
        const char* problem = nullptr;
        auto database = std::make_shared<SqlDatabase>();
        if (database->Open(path) != SQLITE_OK) {
            problem = texts.corrupt;
        } else if (const int found = StampUserVersion(*database, version); found != version) {
            // A negative value means the file could not be read; any other mismatch is a foreign
            // schema version.
            problem = found < 0 ? texts.corrupt : texts.oldVersion;
        } else if (!setup(*database)) {
            problem = texts.corrupt;
        }
        if (!problem) return database;
        database.reset();  // closes this attempt's connection before its file goes
        // The second failure ends the loop without deleting, and only the give-up text is shown.
        if (lastAttempt) break;
        ShowMessage(MessageKind::Info, problem);
        if (!DeleteDatabaseFiles(path)) Log("could not delete %s\n", path.c_str());
    }
    ShowMessage(MessageKind::Info, texts.giveUp);
    return nullptr;
}
