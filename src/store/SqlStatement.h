#pragma once
// A guard for one statement: it holds the database's lock from construction to destruction,
// and at its end resets a cached statement or finalizes an uncached one.
//
// Reading from a guard that holds no statement, or has no current row, gives 0 or "".
// Step errors other than a constraint clash are reported through ShowMessage ("SQL error: ...").
#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "store/BindParam.h"
#include "store/SqlDatabase.h"

class SqlStatement {
public:
    explicit SqlStatement(SqlDatabase& database);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Takes the statement for this call site and text from the cache (preparing it the first
    // time). False when it could not be prepared (already reported).
    bool Prepare(std::string_view sql, const char* site = __builtin_FILE(), int line = __builtin_LINE());
    // Prepares outside the cache; the guard finalizes the statement at its end.
    bool PrepareUncached(std::string_view sql);

    // Parameters are numbered from 1. Texts are copied (SQLITE_TRANSIENT).
    void Bind(int index, int64_t value);
    void Bind(int index, std::string_view text);
    void Bind(int index, const char* text) { Bind(index, std::string_view(text)); }
    void BindNull(int index);
    void Bind(const std::vector<sqlite::BindParam>& params);
    // Binds the values to parameters 1, 2, ... in order.
    template <typename... Values>
    void BindAll(const Values&... values) {
        int index = 0;
        (Bind(++index, values), ...);
    }

    // Steps once; true when a row is ready. An error other than a constraint clash is reported.
    bool Step();
    // Steps a write; returns the number of rows it changed (sqlite3_changes). A constraint clash
    // yields 0 silently; other errors are reported and yield 0 too. Result() tells them apart.
    int64_t StepChanges();
    // Steps a single-row query and returns column 0 (0 when there is no row).
    int64_t StepScalar();

    // The result code of the last prepare or step.
    int Result() const { return result; }
    bool WasConstraintClash() const { return (result & 0xff) == SQLITE_CONSTRAINT; }
    // True when the last prepare or step failed (a constraint clash included).
    bool Failed() const { return result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE; }
    bool HasStatement() const { return stmt != nullptr; }

    int32_t ColumnInt(int column) const;
    int64_t ColumnInt64(int column) const;
    std::string ColumnText(int column) const;
    // The column's text where the statement holds it, without a copy: valid until the next step
    // or the statement's end.
    std::string_view ColumnView(int column) const;
    bool ColumnIsNull(int column) const;

private:
    void Release();
    void Report() const;

    SqlDatabase& db;
    std::unique_lock<std::recursive_mutex> held;
    sqlite3_stmt* stmt = nullptr;
    bool cached = false;
    bool hasRow = false;
    int result = SQLITE_OK;
};
