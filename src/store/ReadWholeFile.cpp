/*
 * Reads a file in 64 KiB chunks until read returns zero, retrying a read cut short by a signal. A
 * missing file returns 0 with empty text. Any other open or read failure returns its errno, and
 * `text` keeps whatever had been appended before it.
 */
#include "store/ReadWholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int failure = errno;
            close(fd);
            return failure;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return 0;
}
