#include "store/DurableWrites.h"

#include <string>

#include "store/SqlStatement.h"

DurableWrites::DurableWrites(SqlDatabase& database) : db(database), held(database.lock) {
    if (!db.handle || !sqlite3_get_autocommit(db.handle)) return;
    SqlStatement read(db);
    if (!read.PrepareUncached("PRAGMA synchronous") || !read.Step()) return;
    usual = read.ColumnInt64(0);
    db.Execute("PRAGMA synchronous = FULL");
}

DurableWrites::~DurableWrites() {
    if (usual >= 0) db.Execute("PRAGMA synchronous = " + std::to_string(usual));
}
