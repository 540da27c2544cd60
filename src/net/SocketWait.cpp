/*
 * Waits with poll for one socket's events under a millisecond limit measured on the steady clock.
 * It retries on EINTR with only the time left, and reports the time spent. SocketTimeoutMs turns
 * the seconds setting into such a limit.
 */
#include "net/SocketWait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "store/ProcessSettings.h"

SocketWaitResult WaitForSocket(int socket, short events, int64_t limitMs, int64_t& waitedMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    pollfd watch{socket, events, 0};
    int ready;
    for (;;) {
        // A negative limit waits without end.
        int timeout = -1;
        if (limitMs >= 0) {
            const int64_t left = limitMs - elapsedMs();
            // The time left is clamped into poll's int: a limit of 5000 after 1200 ms passes 3800,
            // and an overrun passes 0, which only checks.
            timeout = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        ready = poll(&watch, 1, timeout);
        if (ready >= 0 || errno != EINTR) break;
    }
    waitedMs = elapsedMs();
    if (ready > 0) return SocketWaitResult::Ready;
    if (ready == 0) {
        // Setting errno lets callers that report errno show a timeout.
        errno = ETIMEDOUT;
        return SocketWaitResult::TimedOut;
    }
    return SocketWaitResult::Failed;
}

int64_t SocketTimeoutMs() {
    const int64_t seconds = SocketTimeout.load(std::memory_order_relaxed);
    if (seconds <= 0) return 0;
    // The product is capped, so a huge setting gives INT64_MAX instead of overflowing; 30 seconds
    // gives 30000.
    return seconds > INT64_MAX / 1000 ? INT64_MAX : seconds * 1000;
}
