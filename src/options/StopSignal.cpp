/*
 * Pairs an atomic flag with a nonblocking eventfd. Stop sets the flag and then wakes any poll on
 * the descriptor, and Sleep polls that descriptor until its deadline or the stop.
 */
#include "options/StopSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "options/PollDeadline.h"

StopSignal::StopSignal() : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal() {
    if (fd >= 0) close(fd);
}

void StopSignal::Stop() {
    // The flag is set before the write, so a poller woken by the descriptor already sees Stopped
    // as true.
    stopped.store(true, std::memory_order_release);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

bool StopSignal::Sleep(std::chrono::milliseconds duration) const {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (!Stopped()) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return true;
        pollfd watch{fd, POLLIN, 0};
        // A poll failure other than EINTR ends the wait early, reporting that time ran out unless
        // a stop has come.
        if (poll(&watch, 1, left) < 0 && errno != EINTR) return !Stopped();
    }
    return false;
}
