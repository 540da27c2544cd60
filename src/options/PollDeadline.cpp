/*
 * Turns a deadline into poll() timeouts and waits on one descriptor together with the stop
 * signal's descriptor, so a stop wakes the wait at once.
 */
#include "options/PollDeadline.h"

#include <poll.h>

#include <cerrno>
#include <climits>

#include "options/StopSignal.h"

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return 0;
    // A deadline farther away than INT_MAX milliseconds is capped at INT_MAX.
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

PollOutcome WaitForFd(int fd, short events, std::chrono::steady_clock::time_point deadline, const StopSignal& stop) {
    for (;;) {
        if (stop.Stopped()) return PollOutcome::Stopped;
        pollfd watch[2] = {{fd, events, 0}, {stop.Fd(), POLLIN, 0}};
        const int ready = poll(watch, 2, MillisecondsLeft(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return PollOutcome::Failed;
        }
        // The stop is checked again after poll, so it wins over a ready descriptor or a timeout
        // that came at the same time.
        if (stop.Stopped()) return PollOutcome::Stopped;
        if (ready == 0) return PollOutcome::TimedOut;
        if (watch[0].revents != 0) return PollOutcome::Ready;
    }
}
