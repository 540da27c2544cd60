/*
 * Runs blocking resolver calls on detached helper threads, so the caller waits for each one only
 * until a deadline or a stop. AwaitHelper gives the helper a shared state holding a done flag and
 * an eventfd. The helper sets the flag and then writes to the eventfd, while the waiter polls that
 * descriptor. ResolveHost and ReverseName keep their results in shared_ptr-owned storage that the
 * helper captures, so a helper that outlives a timed-out caller still writes into live memory. The
 * caller reads that storage only when AwaitHelper reports the work done.
 */
#include "options/DeadlineLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/CrashHandler.h"
#include "options/PollDeadline.h"
#include "options/StopSignal.h"

namespace {
// What the waiter and its helper share; whichever of them is last frees it.
struct HelperState {
    std::mutex lock;
    bool done = false;
    // The eventfd is nonblocking and never read, so once written it stays readable and every later
    // poll returns at once.
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~HelperState() {
        if (fd >= 0) close(fd);
    }
};
}  // namespace

bool AwaitHelper(std::function<void()> work, std::chrono::steady_clock::time_point deadline, const StopSignal& stop) {
    // The helper holds its own copy of this state, so the eventfd stays open until both sides have
    // let go, even after the waiter has returned on a timeout.
    auto state = std::make_shared<HelperState>();
    if (state->fd < 0) return false;
    try {
        std::thread([state, work = std::move(work)] {
            CrashHandler::RegisterThread();
            work();
            {
                std::lock_guard guard(state->lock);
                // The flag is set before the write below, so a waiter woken by the eventfd always
                // finds it set.
                state->done = true;
            }
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(state->fd, &one, sizeof one);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    for (;;) {
        const PollOutcome outcome = WaitForFd(state->fd, POLLIN, deadline, stop);
        std::lock_guard guard(state->lock);
        // The flag is checked before the outcome, so work that ended just as the deadline passed
        // or the stop came still counts as done.
        if (state->done) return true;
        if (outcome != PollOutcome::Ready) return false;
    }
}

HostLookup ResolveHost(const std::string& host, uint16_t port, std::chrono::steady_clock::time_point deadline,
                       const StopSignal& stop) {
    auto found = std::make_shared<HostLookup>();
    const bool inTime = AwaitHelper(
        [found, host, port] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* list = nullptr;
            const int result = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
            if (result != 0 || !list) {
                found->error = "cannot resolve remote host!";
                return;
            }
            for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
                ResolvedAddress address;
                // An entry larger than sockaddr_storage is skipped rather than copied.
                if (entry->ai_addrlen > sizeof address.address) continue;
                std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
                address.length = entry->ai_addrlen;
                address.family = entry->ai_family;
                found->addresses.push_back(address);
            }
            freeaddrinfo(list);
        },
        deadline, stop);
    if (!inTime) return {{}, stop.Stopped() ? "stopped" : "the name lookup took too long"};
    return *found;
}

std::optional<std::string> ReverseName(const std::string& ipv4, std::chrono::steady_clock::time_point deadline,
                                       const StopSignal& stop) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1) return std::nullopt;
    auto name = std::make_shared<std::optional<std::string>>();
    const bool inTime = AwaitHelper(
        [name, address] {
            char host[NI_MAXHOST];
            if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host, nullptr, 0,
                            NI_NAMEREQD) == 0)
                *name = host;
        },
        deadline, stop);
    return inTime ? *name : std::nullopt;
}
