#pragma once
// One transaction around a piece of bulk work (a sort, a purge, the rows of one stored
// article), so that it is written at once and never row by row in autocommit.
//
// The guard holds the database's lock for its whole life. When the connection has no
// transaction open it begins one and commits it at its end; inside an open transaction (a
// newsgroup's first scan) the work joins it, and the outer commit takes it.
#include <mutex>

#include "store/SqlDatabase.h"

class SqlTransaction {
public:
    explicit SqlTransaction(SqlDatabase& database);
    // Commits when this guard began the transaction.
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // Commits now when this guard began the transaction. False when the commit failed; the
    // failure is reported. Later calls do nothing.
    bool Commit();

private:
    SqlDatabase& db;
    std::unique_lock<std::recursive_mutex> held;
    bool began = false;
};
