// The running instance's side of the hand-over, fed whatever a later start (or anyone of the
// same user) might send: the answer must agree with the text rules, and only accepted texts
// reach the handler.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "instance/InstanceHandOver.h"
#include "instance/InstanceListener.h"

namespace {
std::mutex lock;  // the handler runs on the listener's thread
std::string lastText;
bool handled = false;

const std::string& SocketPath() {
    static const std::string path = [] {
        char folder[] = "/tmp/morlavintex-fuzz-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        return std::string(folder) + "/instance.sock";
    }();
    return path;
}

InstanceListener& Listener() {
    static InstanceListener listener;
    static const bool started = listener.Start(SocketPath(), [](const std::string& text) {
        std::lock_guard guard(lock);
        lastText = text;
        handled = true;
    });
    if (!started) std::abort();
    return listener;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Listener();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    sockaddr_un address{};
    if (!MakeUnixAddress(SocketPath(), address)) std::abort();
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
    {
        std::lock_guard guard(lock);
        handled = false;
    }
    [[maybe_unused]] ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    char answer = 'x';
    if (recv(fd, &answer, 1, 0) != 1) answer = 'x';
    close(fd);

    const bool acceptable = HandOverTextProblem(bytes).empty();
    if ((answer == '1') != acceptable) std::abort();
    std::lock_guard guard(lock);
    if (acceptable && (!handled || lastText != bytes)) std::abort();
    return 0;
}
