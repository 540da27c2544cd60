#include "store/ScopedPragma.h"

#include <utility>

#include "store/SqlStatement.h"

std::optional<int64_t> ScopedPragma::Read(SqlDatabase& database, const std::string& name) {
    SqlStatement read(database);
    if (!read.PrepareUncached("PRAGMA " + name) || !read.Step()) return std::nullopt;
    return read.ColumnInt64(0);
}

ScopedPragma::ScopedPragma(SqlDatabase& database, std::string pragma, int64_t value)
    : db(database), name(std::move(pragma)) {
    const auto current = Read(db, name);
    if (!current || *current == value) return;
    if (db.Execute("PRAGMA " + name + " = " + std::to_string(value)) == SQLITE_DONE) usual = current;
}

ScopedPragma::~ScopedPragma() {
    if (usual) db.Execute("PRAGMA " + name + " = " + std::to_string(*usual));
}
