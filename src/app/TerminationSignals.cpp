/*
 * Turns termination signals into a call of the request on a watcher thread. The handler writes the
 * signal's number into a non-blocking pipe. Watch polls that pipe together with a second one,
 * which WakeWatcher writes to end the loop. The destructor restores the saved handlers before it
 * stops the watcher and closes the pipes.
 */
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// What the handler may touch: lock-free atomics only.
std::atomic<int> signalPipe{-1};
std::atomic<int> signalsSeen{0};
struct sigaction previous[3];

void OnTermination(int signal) {
    // errno is saved and restored because write inside the handler can change it under the code
    // the signal interrupted.
    const int savedErrno = errno;
    if (signalsSeen.fetch_add(1) == 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = write(signalPipe.load(), &number, 1);
    } else {
        // The close is already under way and the user insists: end now, by this signal.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
    }
    errno = savedErrno;
}

bool MakePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    // O_NONBLOCK keeps the handler's write from blocking on a full pipe; O_CLOEXEC keeps the ends
    // out of any program the process starts.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}
}  // namespace

TerminationSignals::TerminationSignals(Request onRequest) : request(std::move(onRequest)) {
    // If either pipe fails, nothing starts and installed stays false; stopWrite then stays -1, so
    // the destructor skips restoring handlers and stopping the watcher.
    if (!MakePipe(pipeRead, pipeWrite) || !MakePipe(stopRead, stopWrite)) return;
    signalsSeen = 0;
    signalPipe = pipeWrite;
    watcher.Start([this] { Watch(); }, [this] { WakeWatcher(); });
    struct sigaction action {};
    action.sa_handler = OnTermination;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    installed = true;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        installed = sigaction(kSignals[i], &action, &previous[i]) == 0 && installed;
}

TerminationSignals::~TerminationSignals() {
    if (stopWrite >= 0) {
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
        signalPipe = -1;
        watcher.Stop(WorkerThread::StopReason::Closing);
        watcher.Join();
    }
    for (int* fd : {&pipeRead, &pipeWrite, &stopRead, &stopWrite}) CloseFd(*fd);
}

void TerminationSignals::WakeWatcher() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(stopWrite, &stop, 1);
}

void TerminationSignals::Watch() {
    for (;;) {
        pollfd watch[2] = {{pipeRead, POLLIN, 0}, {stopRead, POLLIN, 0}};
        if (poll(watch, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A byte on the stop pipe ends the loop before any pending signal byte is read.
        if (watch[1].revents != 0) return;
        unsigned char number = 0;
        if (read(pipeRead, &number, 1) == 1 && request) request(number);
    }
}
