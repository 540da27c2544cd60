#pragma once
// One SQLite connection with its lock and its cache of prepared statements.
//
// Every statement of a connection runs under `lock` (recursive, so a thread running a query
// loop may run further statements). Lock order across the store, outermost first:
//   1. Group::lifecycleLock   (open, close, reset of a group's database)
//   2. SqlDatabase::lock      (every statement)
//   3. Group::cacheLock       (the row cache)
// A leaf lock (Group's pointer and text guards, the OpenGroups map) is never held while another
// is taken. SqlTransaction holds `lock` like a statement does.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SqlDatabase {
public:
    SqlDatabase() = default;
    // Finalizes every cached statement, commits an open transaction and closes the file.
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens (creating when missing) the file read-write. Returns the SQLite result code. The
    // connection runs without SQLite's own mutex: `lock` already serialises every use.
    int Open(const std::string& path);

    // Runs one statement whose result nobody reads (pragmas, schema, BEGIN, COMMIT). A failed
    // prepare is reported; the step's result is returned and not reported, so a COMMIT without a
    // transaction stays silent.
    int Execute(std::string_view sql);

    std::string ErrorMessage() const;
    // Shows "SQL error: " with the connection's last error.
    void ReportError() const;

    sqlite3* handle = nullptr;
    std::recursive_mutex lock;

private:
    friend class SqlStatement;

    // The cache is keyed by the calling site; each site keeps the texts it prepared, so two
    // texts prepared at one site never share a statement.
    struct Site {
        const char* file;
        int line;
        bool operator==(const Site&) const = default;
    };
    struct SiteHash {
        size_t operator()(const Site& s) const noexcept {
            return std::hash<const void*>()(s.file) * 31 + static_cast<size_t>(s.line);
        }
    };
    struct CachedText {
        std::string text;
        sqlite3_stmt* stmt;
    };
    // Returns the cached statement for (site, text), preparing it on first use. A failed
    // prepare is reported and not cached, so the next use tries again. Caller holds `lock`.
    sqlite3_stmt* CachedStatement(const Site& site, std::string_view sql);

    std::unordered_map<Site, std::vector<CachedText>, SiteHash> cache;
};
