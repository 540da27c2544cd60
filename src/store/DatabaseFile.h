#pragma once
// Opening a database file of the program (a group's database, the group list) with its
// recovery: a file that cannot be opened or read, that holds another schema version, or that
// turns out corrupt while it is set up is reported, deleted and made anew, once. The second
// failure gives up, so a file that cannot be made never sends the caller round in a loop.
#include <functional>
#include <memory>
#include <string>

#include "store/SqlDatabase.h"

// The three messages the user sees on the way.
struct DatabaseFileTexts {
    const char* corrupt;     // the file could not be opened or read
    const char* oldVersion;  // the file holds another schema version
    const char* giveUp;      // the second attempt failed too
};

// Opens (creating when missing) the file at `path`, stamps a new file (version 0) with
// `version`, then runs `setup` (settings, schema, transaction), which returns false when it met
// corruption. Returns the ready connection, or null after the give-up message. Every message goes
// through ShowMessage. The caller holds whatever lock keeps others from the file meanwhile.
std::shared_ptr<SqlDatabase> OpenDatabaseFile(const std::string& path, int version, const DatabaseFileTexts& texts,
                                              const std::function<bool(SqlDatabase&)>& setup);

// Returns `version` when the file is usable (a new file, version 0, is stamped with it), -1 when
// the file cannot be read, else the other version it holds. Nothing is shown.
int StampUserVersion(SqlDatabase& database, int version);

// True for the results that mean the file is not a database or is damaged.
bool IsCorruption(int result);

// Removes a database file and its WAL side files. False when the file exists and could not be
// removed.
bool DeleteDatabaseFiles(const std::string& path);
