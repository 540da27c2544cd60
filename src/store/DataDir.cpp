/*
 * Builds the data, home, program and resource paths from the environment, the passwd entry and
 * /proc/self/exe, and creates folders with mkdir. GetDataDir asks for the home only when
 * XDG_DATA_HOME is not absolute. EnsureDataDir creates the path that GetDataDir returns. Every
 * path is built anew on each call.
 */
#include "store/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "store/MessageSink.h"

namespace {
constexpr const char* kDataSubfolder = "Ostrawendel/Morlavintex/";

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string HomeFromPasswd() {
    // The entry's strings must fit in 16 KB: when getpwuid_r fails, the home comes out empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}
}  // namespace

std::string GetHomeDir() {
    // A relative or empty HOME is passed over for the passwd entry.
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') return env;
    return HomeFromPasswd();
}

std::string GetDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return WithSlash(xdg) + kDataSubfolder;
    const std::string home = GetHomeDir();
    if (home.empty()) {
        // Nowhere to keep user data: say so, and fall back to the current folder.
        ShowMessage(MessageKind::Error, "Cannot find user data folder");
        return std::string("./") + kDataSubfolder;
    }
    return WithSlash(home) + ".local/share/" + kDataSubfolder;
}

std::string FindResourceFile(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        struct stat info{};
        if (stat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return folder + name;
    }
    return folders.empty() ? name : folders.front() + name;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool CreateDirectories(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    std::string partial;
    size_t position = 0;
    // Each prefix up to a slash is made in turn: "/a/b" tries "" (skipped), then "/a", then
    // "/a/b". EEXIST counts as success, and the final stat rejects a last part that exists as a
    // file.
    while (position <= path.size()) {
        size_t next = path.find('/', position);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        position = next + 1;
        if (partial.empty() || partial == "." ) continue;
        if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EnsureDataDir() {
    const std::string dir = GetDataDir();
    struct stat info{};
    // An existing entry that is not a folder gives false, with no attempt to create one.
    if (stat(dir.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    return CreateDirectories(dir, 0700);
}

std::string GetProgramDir() {
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "./";
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    // The result keeps its trailing slash: "/usr/bin/prog" gives "/usr/bin/".
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::vector<std::string> GetResourceDirs() {
    const std::string programDir = GetProgramDir();
    return {programDir, programDir + "../share/morlavintex/"};
}
