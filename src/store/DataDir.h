#pragma once
// The two folders outside the download directories: the per-user data folder (settings,
// databases, log.txt, crash reports) and the folder of the program file.
#include <string>
#include <vector>

// The user's home folder: $HOME when absolute, else the passwd entry's; empty when neither.
std::string GetHomeDir();

// $XDG_DATA_HOME (when absolute), else $HOME/.local/share, else the passwd entry's home, followed
// by "/Ostrawendel/Morlavintex/". Built anew on each call; creates nothing.
std::string GetDataDir();

// Creates the data folder (mode 0700) when it is missing. Returns false when that fails.
bool EnsureDataDir();

// The folder of the running program file, with a trailing "/".
std::string GetProgramDir();

// Where the program's text resources (tips.txt) lie, in the order to look: the program folder
// (a build tree keeps copies there), then the installed share folder beside it
// (<prefix>/share/morlavintex/ for <prefix>/bin/morlavintex). Each ends with "/".
std::vector<std::string> GetResourceDirs();

// The first of `folders` that holds `name` as a file: that folder + `name`. When none does, the
// first folder + `name` (an opener then reports the missing file its own way); `name` alone
// without folders.
std::string FindResourceFile(const std::vector<std::string>& folders, const std::string& name);

// The folder part of a path, without a trailing "/" ("/" for a file in the root, "." for a bare
// file name).
std::string ParentFolder(const std::string& path);

// Creates a folder and its missing parents; new folders get the given mode. True when the
// folder exists afterwards.
bool CreateDirectories(const std::string& path, unsigned mode);
