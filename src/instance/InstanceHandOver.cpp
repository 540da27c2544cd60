/*
 * Sends one text to the running instance over a Unix stream socket and sorts the outcome into a
 * HandOverResult. HandOver checks the text and builds the address, then loops: on each try it
 * opens a new socket, connects, sends the whole text, shuts its writing side and lets AwaitAnswer
 * poll for the one-byte reply. A connect that fails with ENOENT, ECONNREFUSED or EINTR is retried
 * after a pause until the deadline, and takeOver is asked before each pause. All timing goes
 * through the injected HandOverClock.
 */
#include "instance/InstanceHandOver.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {
using std::chrono::milliseconds;
constexpr milliseconds kRetryPause{100};
constexpr milliseconds kPollSlice{100};

// Closes its descriptor on scope exit, so every early return and every loop round in HandOver
// releases its socket; copying is deleted so no descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// Clamps at zero so a deadline already passed reads as 0 ms; e.g. 250 ms ahead gives 250, and 30
// ms behind gives 0.
milliseconds Remaining(std::chrono::steady_clock::time_point deadline, const HandOverClock& clock) {
    return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - clock.now()));
}

// send may write only part of the text, so the view is advanced past what went out and the loop
// repeats. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE, and zero bytes
// sent counts as failure.
bool SendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        text.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// Waits for the receiver's one-byte answer, in short slices so that the deadline of the
// injected clock is honoured.
HandOverResult AwaitAnswer(int fd, std::chrono::steady_clock::time_point deadline, const HandOverClock& clock) {
    for (;;) {
        const milliseconds remaining = Remaining(deadline, clock);
        if (remaining.count() == 0) return HandOverResult::TimedOut;
        pollfd waiting{fd, POLLIN, 0};
        // Each poll lasts at most 100 ms, so the injected clock's deadline is rechecked between
        // slices; e.g. with 250 ms left it polls 100, 100, then 50.
        const int ready = poll(&waiting, 1, static_cast<int>(std::min(remaining, kPollSlice).count()));
        if (ready < 0 && errno != EINTR) return HandOverResult::Failed;
        if (ready <= 0) continue;
        char answer = 0;
        const ssize_t got = recv(fd, &answer, 1, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got == 1 && answer == '1') return HandOverResult::Delivered;
        return HandOverResult::Refused;  // "0", or closed without an answer
    }
}
}  // namespace

std::string HandOverTextProblem(std::string_view text) {
    if (text.size() > kHandOverLimit) return "the path is too long";
    if (text.find('\0') != std::string_view::npos) return "the path holds a NUL byte";
    if (!text.empty() && text.front() != '/') return "the path is not absolute";
    return {};
}

bool MakeUnixAddress(const std::string& socketPath, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must keep room for the NUL left by the memset, so a path as long as the array is
    // refused.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    return true;
}

HandOverClock HandOverClock::Real() {
    return {[] { return std::chrono::steady_clock::now(); }, [](milliseconds wait) { std::this_thread::sleep_for(wait); }};
}

HandOverResult HandOver(const std::string& socketPath, const std::string& text, milliseconds timeout,
                        const HandOverClock& clock, const std::function<bool()>& takeOver) {
    if (!HandOverTextProblem(text).empty()) return HandOverResult::Refused;
    sockaddr_un address{};
    if (!MakeUnixAddress(socketPath, address)) return HandOverResult::Failed;
    const auto deadline = clock.now() + timeout;

    for (;;) {
        // A new socket on each attempt; the Descriptor closes the previous one when its iteration
        // ends.
        Descriptor socketFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socketFd.get() < 0) return HandOverResult::Failed;
        if (connect(socketFd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            if (!SendAll(socketFd.get(), text) || shutdown(socketFd.get(), SHUT_WR) != 0) {
                // A receiver that refuses us closes at once, perhaps before the text is out.
                return errno == EPIPE || errno == ECONNRESET ? HandOverResult::Refused : HandOverResult::Failed;
            }
            return AwaitAnswer(socketFd.get(), deadline, clock);
        }
        // No socket yet, or a stale one: the running instance has not started listening.
        const int connectError = errno;
        if (connectError != ENOENT && connectError != ECONNREFUSED && connectError != EINTR)
            return HandOverResult::Failed;
        if (takeOver && takeOver()) return HandOverResult::TookOver;
        const milliseconds remaining = Remaining(deadline, clock);
        if (remaining.count() == 0) return HandOverResult::TimedOut;
        clock.pause(std::min(remaining, kRetryPause));
    }
}
