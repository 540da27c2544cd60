#pragma once
// A temporary folder that stands in for the user's data folder: XDG_DATA_HOME points into it
// while the object lives, and it is removed afterwards.
#include <string>
#include <vector>

class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::string& root() const { return rootPath; }
    // The program's data folder inside it (ends with "/"), created on demand.
    std::string dataDir() const;

private:
    std::string rootPath;
    std::string savedXdg;
    bool hadXdg = false;
};

// Writes a file whole; returns false on failure.
bool WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names of the entries of a folder, sorted.
std::vector<std::string> FileNamesIn(const std::string& dir);
