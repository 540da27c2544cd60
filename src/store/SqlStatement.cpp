/*
 * Wraps one sqlite3_stmt under the database's recursive lock: construction takes the lock, Prepare
 * or PrepareUncached fills `stmt`, Bind and Step run it, and the Column readers read the current
 * row while `hasRow` is set. Release, run by each prepare and by the destructor, resets a cached
 * statement for reuse or finalizes an uncached one.
 */
#include "store/SqlStatement.h"


// The lock is taken here and held until destruction, so prepare, bind, step and the reads form one
// locked sequence.
SqlStatement::SqlStatement(SqlDatabase& database) : db(database), held(database.lock) {}

SqlStatement::~SqlStatement() { Release(); }

void SqlStatement::Release() {
    if (stmt) {
        if (cached) {
            // Reset, not finalize, because the cache still owns the statement; sqlite3_reset keeps
            // the bindings, so a parameter not bound again keeps its earlier value.
            sqlite3_reset(stmt);
        } else {
            sqlite3_finalize(stmt);
        }
    }
    stmt = nullptr;
    cached = false;
    hasRow = false;
}

void SqlStatement::Report() const { db.ReportError(); }

bool SqlStatement::Prepare(std::string_view sql, const char* site, int line) {
    Release();
    stmt = db.CachedStatement(SqlDatabase::Site{site, line}, sql);
    result = stmt ? SQLITE_OK : SQLITE_ERROR;
    if (!stmt) return false;
    // Resetting makes the first step start at the first row, whatever state the cached statement
    // was in.
    sqlite3_reset(stmt);
    cached = true;
    return true;
}

bool SqlStatement::PrepareUncached(std::string_view sql) {
    Release();
    result = db.handle ? sqlite3_prepare_v2(db.handle, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr)
                       : SQLITE_MISUSE;
    if (result != SQLITE_OK) {
        Report();
        if (stmt) sqlite3_finalize(stmt);
        stmt = nullptr;
        return false;
    }
    // A text holding no statement prepares to null: this returns false although the result is
    // SQLITE_OK and nothing was reported.
    return stmt != nullptr;
}

void SqlStatement::Bind(int index, int64_t value) {
    if (stmt) sqlite3_bind_int64(stmt, index, value);
}

void SqlStatement::Bind(int index, std::string_view text) {
    if (stmt) sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqlStatement::BindNull(int index) {
    if (stmt) sqlite3_bind_null(stmt, index);
}

void SqlStatement::Bind(const std::vector<sqlite::BindParam>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        // Position 0 of the vector binds parameter 1.
        const int index = static_cast<int>(i) + 1;
        if (params[i].type == sqlite::BindParam::Text)
            Bind(index, std::string_view(params[i].text));
        else
            Bind(index, params[i].value);
    }
}

bool SqlStatement::Step() {
    hasRow = false;
    if (!stmt) return false;
    result = sqlite3_step(stmt);
    if (result == SQLITE_ROW) {
        hasRow = true;
        return true;
    }
    // Only the low byte is compared, so extended codes such as SQLITE_CONSTRAINT_UNIQUE also count
    // as a clash and stay silent.
    if (result != SQLITE_DONE && !WasConstraintClash()) Report();
    return false;
}

int64_t SqlStatement::StepChanges() {
    if (!stmt) return 0;
    Step();
    // A ROW result also counts as success here, and the change count is read from the connection,
    // not from the statement.
    if (result != SQLITE_DONE && result != SQLITE_ROW) return 0;
    return sqlite3_changes64(db.handle);
}

int64_t SqlStatement::StepScalar() { return Step() ? ColumnInt64(0) : 0; }

int32_t SqlStatement::ColumnInt(int column) const { return hasRow ? sqlite3_column_int(stmt, column) : 0; }

int64_t SqlStatement::ColumnInt64(int column) const { return hasRow ? sqlite3_column_int64(stmt, column) : 0; }

std::string SqlStatement::ColumnText(int column) const { return std::string(ColumnView(column)); }

std::string_view SqlStatement::ColumnView(int column) const {
    if (!hasRow) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // A NULL column gives an empty view.
    if (!text) return {};
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

bool SqlStatement::ColumnIsNull(int column) const {
    // Without a current row every column reads as null.
    return !hasRow || sqlite3_column_type(stmt, column) == SQLITE_NULL;
}
