#pragma once
// While it lives, every commit on the connection returns only once it is on the disk
// (PRAGMA synchronous = FULL; in WAL mode the write-ahead file is synced at each commit). A change that
// another database file makes afterwards can then rely on it across a power loss: with the
// connection's usual synchronous = NORMAL, the kernel may write the later change to its file
// first.
//
// Holds the database's lock for its whole life, so that no other thread's commit runs under the
// borrowed setting, and puts the connection's own setting back at its end. Inside an open
// transaction it changes nothing (SQLite refuses the setting there): the outer commit decides.
#include <mutex>
#include <optional>

#include "store/ScopedPragma.h"
#include "store/SqlDatabase.h"

class DurableWrites {
public:
    explicit DurableWrites(SqlDatabase& database);
    ~DurableWrites() = default;
    DurableWrites(const DurableWrites&) = delete;
    DurableWrites& operator=(const DurableWrites&) = delete;

private:
    std::unique_lock<std::recursive_mutex> held;
    std::optional<ScopedPragma> full;  // after `held`: put back before the lock is let go
};
