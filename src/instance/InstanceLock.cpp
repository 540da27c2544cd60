/*
 * Guards against a second running instance of this user with an exclusive flock on a file in a
 * private folder. Acquire first checks that the folder is a directory owned by this user with no
 * group or other permissions. It then takes the lock without waiting and keeps the descriptor open
 * for the object's lifetime. A repeat call after success returns at once.
 */
#include "instance/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "store/DataDir.h"

InstanceLock::InstanceLock(std::string folder) : folderPath(std::move(folder)) {
    // Paths are built by appending file names, so the trailing slash is ensured here; an empty
    // folder becomes "/".
    if (folderPath.empty() || folderPath.back() != '/') folderPath += '/';
}

InstanceLock::~InstanceLock() {
    if (lockFd >= 0) close(lockFd);  // closing the descriptor releases the lock
}

std::string InstanceLock::DefaultFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        std::string folder = runtime;
        if (folder.back() != '/') folder += '/';
        return folder + "morlavintex/";
    }
    // Without a usable runtime folder, the uid in the name keeps the folders of different users
    // apart.
    return "/tmp/morlavintex-" + std::to_string(getuid()) + "/";
}

// The folder must be ours alone: a folder that another user can write to, or a symbolic link
// someone else planted, would let them take over the lock or the hand-over socket.
bool InstanceLock::PrepareFolder() {
    // Drops the trailing slash, because lstat on a name ending in '/' would follow a symbolic link
    // instead of reporting it.
    const std::string folder = folderPath.substr(0, folderPath.size() - 1);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int parentError = errno;
        if (parentError != ENOENT || !CreateDirectories(folder, 0700)) {
            lastError = "cannot create " + folder + ": " + std::strerror(parentError);
            return false;
        }
    }
    struct stat info{};
    if (lstat(folder.c_str(), &info) != 0) {
        lastError = "cannot read " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 0077) != 0) {
        lastError = folder + " is not a private folder of this user (it must have mode 0700)";
        return false;
    }
    return true;
}

InstanceLock::Result InstanceLock::Acquire() {
    if (lockFd >= 0) return Result::Acquired;
    if (!PrepareFolder()) return Result::Failed;
    const std::string path = folderPath + "instance.lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lastError = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which is reported as
    // HeldByOther.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        close(fd);
        if (lockError == EWOULDBLOCK) return Result::HeldByOther;
        lastError = "cannot lock " + path + ": " + std::strerror(lockError);
        return Result::Failed;
    }
    lockFd = fd;
    return Result::Acquired;
}
