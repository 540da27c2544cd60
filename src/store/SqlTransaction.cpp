/*
 * Holds the database lock for its whole life and begins a transaction only when the connection is
 * in autocommit; `began` records that, so only the guard that began it commits, once.
 */
#include "store/SqlTransaction.h"

#include "store/SqlStatement.h"

SqlTransaction::SqlTransaction(SqlDatabase& database) : db(database), held(database.lock) {
    if (!db.handle || !sqlite3_get_autocommit(db.handle)) return;
    SqlStatement begin(db);
    // BEGIN counts as begun only when its step returns SQLITE_DONE.
    began = begin.Prepare("BEGIN") && (begin.Step(), begin.Result() == SQLITE_DONE);
}

SqlTransaction::~SqlTransaction() { Commit(); }

bool SqlTransaction::Commit() {
    if (!began) return true;
    began = false;
    SqlStatement commit(db);
    if (!commit.Prepare("COMMIT")) return false;
    commit.Step();  // a failure is reported by the step
    return commit.Result() == SQLITE_DONE;
}
