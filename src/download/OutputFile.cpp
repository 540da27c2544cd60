/*
 * Wraps one file descriptor. Open either claims a free name through MakeUniqueFileName or
 * truncates the path without following a link. The first failure is kept in error; from then on
 * writes and Resize return false at once, and Close returns false.
 */
#include "download/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "download/OutputName.h"

namespace {
constexpr mode_t kFileMode = 0644;  // the umask is applied on top
constexpr mode_t kExecuteBits = S_IXUSR | S_IXGRP | S_IXOTH;

// An existing file that is overwritten keeps its mode; take the execute bits away.
bool DropExecuteBits(int fd) {
    struct stat status{};
    if (fstat(fd, &status) != 0) return false;
    if (!S_ISREG(status.st_mode) || (status.st_mode & kExecuteBits) == 0) return true;
    // The mask keeps the permission, setuid, setgid and sticky bits, the part of st_mode that
    // fchmod takes.
    return fchmod(fd, status.st_mode & ~kExecuteBits & 07777) == 0;
}
}  // namespace

std::unique_ptr<OutputFile> OutputFile::Open(std::string& path, bool claimUnique, std::string& error) {
    int fd;
    if (claimUnique) {
        fd = MakeUniqueFileName(path);
    } else {
        // A symbolic link in the download folder must not send the write somewhere else.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
        if (fd >= 0 && !DropExecuteBits(fd)) {
            // close may change errno, so the reason fstat or fchmod gave is kept for the message
            // below.
            const int reason = errno;
            close(fd);
            errno = reason;
            fd = -1;
        }
    }
    if (fd < 0) {
        // With O_NOFOLLOW, open fails with ELOOP when the last component is a symbolic link.
        error = "cannot create " + path + ": " +
                (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno)));
        return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(fd, path));
}

OutputFile::OutputFile(int fd, std::string path) : fd(fd), path(std::move(path)) {}

OutputFile::~OutputFile() {
    if (fd >= 0) close(fd);
}

void OutputFile::Fail(const char* what, int errorNumber) {
    // Only the first failure is kept, so the text names what went wrong first.
    if (error.empty()) error = std::string(what) + " " + path + " failed: " + std::strerror(errorNumber);
}

bool OutputFile::Write(std::string_view bytes) { return WriteBytes(-1, bytes); }

bool OutputFile::WriteAt(int64_t offset, std::string_view bytes) {
    if (offset < 0) {
        Fail("writing", EINVAL);
        return false;
    }
    return WriteBytes(offset, bytes);
}

bool OutputFile::WriteBytes(int64_t offset, std::string_view bytes) {
    if (!error.empty() || fd < 0) return false;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked: 5 MB with 2 MB written goes on with the last 3
        // MB, at offset + 2 MB for pwrite.
        const ssize_t written = offset < 0 ? write(fd, data, left) : pwrite(fd, data, left, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("writing", errno);
            return false;
        }
        // Zero bytes written for a non-empty request is reported as a full disk, so the loop
        // cannot spin.
        if (written == 0) {
            Fail("writing", ENOSPC);
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
        if (offset >= 0) offset += written;
    }
    return true;
}

bool OutputFile::Resize(int64_t size) {
    if (!error.empty() || fd < 0) return false;
    int result;
    do result = ftruncate(fd, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    if (result == 0) return true;
    Fail("sizing", errno);
    return false;
}

bool OutputFile::Close() {
    if (fd >= 0) {
        // close() may report a deferred write error (network file systems, quotas).
        if (close(fd) != 0 && errno != EINTR) Fail("closing", errno);
        fd = -1;
    }
    return error.empty();
}
