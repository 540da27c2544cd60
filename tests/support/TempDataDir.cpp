/*
 * Creates a uniquely named temporary folder, points XDG_DATA_HOME at it and remembers any earlier
 * value. On destruction it closes the log, restores or unsets the variable and deletes the folder.
 * The free file helpers use binary mode.
 */
#include "support/TempDataDir.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/DataDir.h"
#include "store/Log.h"

TempDataDir::TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morlavintex-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the path of the created
    // folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    rootPath = pattern;
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
        hadXdg = true;
        savedXdg = xdg;
    }
    setenv("XDG_DATA_HOME", rootPath.c_str(), 1);
}

TempDataDir::~TempDataDir() {
    CloseLog();
    if (hadXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    // Removal errors are swallowed through the error code, so the destructor never throws.
    std::filesystem::remove_all(rootPath, ignored);
}

std::string TempDataDir::dataDir() const { return GetDataDir(); }

bool WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // The stream state after the write reports a failure either to open the file or to write to
    // it.
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> FileNamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
