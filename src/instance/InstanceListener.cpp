#include "instance/InstanceListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "instance/InstanceHandOver.h"
#include "store/Log.h"

namespace {
// A peer that connects and then sends nothing is dropped after this long.
constexpr int kReadWaitMs = 5000;

void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void SendAnswer(int connection, bool accepted) {
    const char reply = accepted ? '1' : '0';
    [[maybe_unused]] ssize_t ignored = send(connection, &reply, 1, MSG_NOSIGNAL);
}

bool SameUser(int connection, uid_t expected) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == expected;
}
}  // namespace

InstanceListener::~InstanceListener() { Stop(); }

bool InstanceListener::Start(const std::string& socketPath, TextHandler onText) {
    return Start(socketPath, std::move(onText), getuid());
}

bool InstanceListener::Start(const std::string& socketPath, TextHandler onText, uid_t acceptedUid) {
    Stop();
    sockaddr_un address{};
    if (!MakeUnixAddress(socketPath, address)) return false;
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) return false;
    wakeRead = wake[0];
    wakeWrite = wake[1];
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unlink(socketPath.c_str());
    // The folder is private (mode 0700), so no one else reaches the socket before the chmod
    // makes it the user's only as well. The process-wide umask is left alone: other threads
    // create files meanwhile.
    const bool bound = listenFd >= 0 && bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound || chmod(socketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(listenFd, 8) != 0) {
        if (bound) unlink(socketPath.c_str());
        CloseIfOpen(listenFd);
        CloseIfOpen(wakeRead);
        CloseIfOpen(wakeWrite);
        return false;
    }
    path = socketPath;
    handler = std::move(onText);
    peerUid = acceptedUid;
    worker.Start([this] { Run(); }, [this] { Wake(); });
    return true;
}

void InstanceListener::Stop() {
    worker.Stop(WorkerThread::StopReason::Closing);
    worker.Join();
    if (listenFd >= 0) unlink(path.c_str());
    CloseIfOpen(listenFd);
    CloseIfOpen(wakeRead);
    CloseIfOpen(wakeWrite);
}

void InstanceListener::Wake() {
    const char wake = 0;
    [[maybe_unused]] ssize_t ignored = write(wakeWrite, &wake, 1);
}

void InstanceListener::Run() {
    for (;;) {
        pollfd waiting[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waiting[1].revents) return;
        if (!(waiting[0].revents & POLLIN)) continue;
        const int connection = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Serve(connection);
        close(connection);
    }
}

void InstanceListener::Serve(int connection) {
    if (!SameUser(connection, peerUid)) {
        Log("Hand-over refused: the peer belongs to another user\n");
        return;  // closed without an answer
    }
    std::string text;
    const std::string problem = ReadText(connection, text) ? HandOverTextProblem(text) : "nothing readable arrived";
    if (!problem.empty()) {
        Log("Hand-over refused: %s\n", problem.c_str());
        SendAnswer(connection, false);
        return;
    }
    handler(text);
    SendAnswer(connection, true);  // after the handler, so the sender knows the text has arrived
}

// Reads until the peer shuts its side down. Reading stops one byte past the limit, which is
// enough to know that the text is too long.
bool InstanceListener::ReadText(int connection, std::string& text) {
    char buffer[1024];
    while (text.size() <= kHandOverLimit) {
        pollfd waiting[2] = {{connection, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        const int ready = poll(waiting, 2, kReadWaitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || waiting[1].revents) return false;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        const size_t room = kHandOverLimit + 1 - text.size();
        text.append(buffer, std::min(static_cast<size_t>(got), room));
    }
    return true;  // too long: HandOverTextProblem refuses it
}
