#include "store/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "store/DataDir.h"
#include "store/MonthNames.h"
#include "store/ProcessSettings.h"

namespace {
constexpr size_t kMessageLimit = 511;

std::atomic<int> logFile{-1};
std::mutex openLock;  // only the first open and CloseLog take it

int OpenedLogFile() {
    int fd = logFile.load(std::memory_order_acquire);
    if (fd >= 0) return fd;
    std::lock_guard guard(openLock);
    fd = logFile.load(std::memory_order_relaxed);
    if (fd >= 0) return fd;
    if (!EnsureDataDir()) return -1;
    const std::string path = GetDataDir() + "log.txt";
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) logFile.store(fd, std::memory_order_release);
    return fd;  // on failure the line is dropped and the next call tries again
}

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}  // namespace

std::string LogPrefix(long long secondsSince1970) {
    const time_t when = static_cast<time_t>(secondsSince1970);
    struct tm local{};
    if (!localtime_r(&when, &local)) return {};
    char buffer[128];
    // Day and month names are formatted by hand: the prefix is English whatever the locale.
    const int written = std::snprintf(buffer, sizeof buffer, "%s, %s %02d, %04d %02d:%02d:%02d - ",
                                      kDays[local.tm_wday % 7], kMonthNames[local.tm_mon % 12].data(), local.tm_mday,
                                      local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return written > 0 ? std::string(buffer, static_cast<size_t>(written)) : std::string();
}

void Log(const char* format, ...) {
    if (!UseLog.load(std::memory_order_relaxed)) return;
    const int fd = OpenedLogFile();
    if (fd < 0) return;

    char message[kMessageLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    if (static_cast<size_t>(length) > kMessageLimit) length = kMessageLimit;

    std::string line = LogPrefix(static_cast<long long>(std::time(nullptr)));
    line.append(message, static_cast<size_t>(length));
    // One append per line; a failed write loses the line and nothing else.
    [[maybe_unused]] ssize_t ignored = write(fd, line.data(), line.size());
}

void CloseLog() {
    std::lock_guard guard(openLock);
    const int fd = logFile.exchange(-1);
    if (fd >= 0) close(fd);
}
