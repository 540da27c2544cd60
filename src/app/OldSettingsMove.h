#pragma once
// Earlier versions kept the settings file beside the program. At start-up such a file is moved
// into the data folder, unless the data folder already has one: an existing settings file is
// never overwritten.
#include <string>

enum class OldSettingsMove {
    NothingToMove,  // no settings file beside the program
    Moved,          // moved into the data folder
    TargetExists,   // the data folder has its own; the old file stays where it is
    Failed,         // could not be moved; it stays where it is (and is found again next time)
};

// Both folders end with "/".
OldSettingsMove MoveOldSettingsFile(const std::string& programDir, const std::string& dataDir);

// The note shown after a successful move.
std::string OldSettingsMessage(const std::string& programDir, const std::string& dataDir);
