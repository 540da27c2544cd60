#include "store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "store/DataDir.h"

namespace {
std::mutex writeLock;  // two saves in one process would share the temporary file

std::string Failure(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The file that a save replaces: the target of a symbolic link, else the path itself.
std::string ResolvedTarget(const std::string& path) {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool WriteTemporary(const std::string& temporary, std::string_view contents, mode_t mode, std::string& error) {
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = Failure("Cannot create", temporary);
        return false;
    }
    // fchmod: the umask may have narrowed the mode, and a stale temporary file may have another.
    bool ok = fchmod(fd, mode) == 0;
    if (!ok) error = Failure("Cannot set the mode of", temporary);
    if (ok && !(ok = WriteAll(fd, contents))) error = Failure("Cannot write", temporary);
    if (ok && !(ok = fsync(fd) == 0)) error = Failure("Cannot flush", temporary);
    if (close(fd) != 0 && ok) {
        ok = false;
        error = Failure("Cannot close", temporary);
    }
    return ok;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, mode_t mode, std::string& error) {
    std::lock_guard guard(writeLock);
    const std::string target = ResolvedTarget(path);
    const std::string temporary = target + ".tmp";
    if (!WriteTemporary(temporary, contents, mode, error)) {
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = Failure("Cannot replace", target);
        unlink(temporary.c_str());
        return false;
    }
    // The rename reaches the disk only with the folder; without this a power loss may bring
    // back the old file, which is whole, so a failure here is not reported.
    if (const int folder = open(ParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}
