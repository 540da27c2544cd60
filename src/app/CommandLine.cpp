/*
 * Turns the first command-line argument into an absolute, lexically normalised path against the
 * working folder, or empty when there is none.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

std::string MakeAbsolute(const std::string& path, const std::string& currentDir) {
    if (path.empty()) return {};
    std::filesystem::path full(path);
    if (full.is_relative()) full = std::filesystem::path(currentDir) / full;
    std::string tidy = full.lexically_normal().string();
    // lexically_normal keeps a trailing slash ("/a/b/." gives "/a/b/"), so it is dropped here, but
    // never from the root "/".
    if (tidy.size() > 1 && tidy.back() == '/') tidy.pop_back();
    return tidy;
}

std::string CommandLineNzbPath(int argc, const char* const* argv) {
    if (argc < 2 || !argv[1] || argv[1][0] == '\0' || argv[1][0] == '-') return {};
    char currentDir[PATH_MAX];
    if (!getcwd(currentDir, sizeof currentDir)) return argv[1][0] == '/' ? MakeAbsolute(argv[1], "/") : std::string();
    return MakeAbsolute(argv[1], currentDir);
}
