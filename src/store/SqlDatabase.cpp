#include "store/SqlDatabase.h"

#include <mutex>

#include "store/MessageSink.h"

namespace {
// Process-wide library settings, made once before the first connection: no memory statistics,
// which would take a global mutex on every allocation of every connection.
void ConfigureLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
    });
}
}  // namespace

SqlDatabase::~SqlDatabase() {
    if (!handle) return;
    for (auto& [site, texts] : cache)
        for (auto& entry : texts) sqlite3_finalize(entry.stmt);
    cache.clear();
    // With every statement finalized no write is in progress, so this commit always takes.
    if (!sqlite3_get_autocommit(handle)) Execute("COMMIT");
    sqlite3_close_v2(handle);
    handle = nullptr;
}

int SqlDatabase::Open(const std::string& path) {
    ConfigureLibraryOnce();
    std::lock_guard guard(lock);
    const int result = sqlite3_open_v2(path.c_str(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result == SQLITE_OK) sqlite3_extended_result_codes(handle, 1);
    return result;
}

std::string SqlDatabase::ErrorMessage() const {
    return handle ? sqlite3_errmsg(handle) : "no database";
}

void SqlDatabase::ReportError() const { ShowMessage(MessageKind::Error, "SQL error: " + ErrorMessage()); }

int SqlDatabase::Execute(std::string_view sql) {
    std::lock_guard guard(lock);
    sqlite3_stmt* stmt = nullptr;
    const int prepared = handle ? sqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr)
                                : SQLITE_MISUSE;
    if (prepared != SQLITE_OK) {
        ReportError();
        return prepared;
    }
    if (!stmt) return SQLITE_OK;  // an empty text
    const int stepped = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return stepped;
}

sqlite3_stmt* SqlDatabase::CachedStatement(const Site& site, std::string_view sql) {
    auto& texts = cache[site];
    for (auto& entry : texts)
        if (entry.text == sql) return entry.stmt;
    sqlite3_stmt* stmt = nullptr;
    const int prepared = handle ? sqlite3_prepare_v3(handle, sql.data(), static_cast<int>(sql.size()),
                                                     SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
                                : SQLITE_MISUSE;
    if (prepared != SQLITE_OK || !stmt) {
        ReportError();
        return nullptr;  // not cached: the next use prepares again
    }
    texts.push_back({std::string(sql), stmt});
    return stmt;
}
