#pragma once
// The settings file "Morlavintex.ini" in the data folder: every setting, the news servers and the
// subscribed groups. It is read once at start and written whole, atomically, with mode 0600.
//
// Callers: the application hub (AppCore::LoadOptions and AppCore::SaveOptions) on one thread,
// while no worker runs, and the application's start-up for UseLog.
#include <string>

#include "store/OptionValues.h"
#include "store/PasswordStore.h"

// GetDataDir() + "Morlavintex.ini".
std::string SettingsFilePath();

// Sets the process-wide UseLog from [Advanced] UseLog (default 0). The application calls it
// before it logs anything, so that the log holds its first lines.
void LoadUseLog(const std::string& path);

// Reads the file into `values`, which must hold its defaults (a new OptionValues): every member
// and process-wide setting, the servers and the groups. A missing file or key gives the default;
// values that index or size something are kept within their range. A file that exists but
// cannot be read is reported through ShowMessage and gives the defaults.
void LoadOptionsFile(const std::string& path, OptionValues& values, PasswordStore& passwords);

// Writes every value to the file, replacing it as a whole (keys it does not write disappear),
// and then takes stale passwords out of the store (ForgetStalePasswords). Returns true when the
// file was written; false when it was not, with the old file and the stored passwords it names
// left as they were and `error` saying why.
bool SaveOptionsFile(const std::string& path, OptionValues& values, PasswordStore& passwords, std::string& error);
