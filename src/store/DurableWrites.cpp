/*
 * Holds the database lock, then raises synchronous to FULL when no transaction is open.
 */
#include "store/DurableWrites.h"

namespace {
constexpr int64_t kSynchronousFull = 2;
}  // namespace

DurableWrites::DurableWrites(SqlDatabase& database) : held(database.lock) {
    if (database.handle && sqlite3_get_autocommit(database.handle)) full.emplace(database, "synchronous", kSynchronousFull);
}
