#pragma once
// Sets a numeric pragma of one connection for the object's life and puts the connection's own
// value back at its end: a stricter sync for a few commits, a larger cache for one purge.
// The caller holds whatever lock keeps other users from running under the borrowed value.
#include <cstdint>
#include <optional>
#include <string>

#include "store/SqlDatabase.h"

class ScopedPragma {
public:
    // Changes nothing when the current value cannot be read or already is `value`.
    ScopedPragma(SqlDatabase& database, std::string name, int64_t value);
    ~ScopedPragma();
    ScopedPragma(const ScopedPragma&) = delete;
    ScopedPragma& operator=(const ScopedPragma&) = delete;

    // The pragma's current value on the connection; nothing when it cannot be read.
    static std::optional<int64_t> Read(SqlDatabase& database, const std::string& name);

private:
    SqlDatabase& db;
    const std::string name;
    std::optional<int64_t> usual;  // set while the borrowed value is in force
};
