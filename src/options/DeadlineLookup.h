#pragma once
// Name lookups that cannot hold the news-server detection up. The resolver blocks for as long
// as its configuration says, so each lookup runs on a helper thread of its own while the caller
// waits for it until a deadline or a stop. A lookup that comes too late is dropped: its helper
// ends on its own and its result is thrown away.
//
// Called on the detection's worker thread.
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class StopSignal;

// Runs `work` on a helper thread and waits until it is done (true), or until `deadline` passes
// or `stop` is set (false; `work` then still runs to its end on its own, so it must own what it
// touches). False as well when no thread could be started.
bool AwaitHelper(std::function<void()> work, std::chrono::steady_clock::time_point deadline, const StopSignal& stop);

struct ResolvedAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
};

struct HostLookup {
    std::vector<ResolvedAddress> addresses;  // empty when the lookup failed
    std::string error;                       // why, for the status line
};

// The stream addresses of `host`, as getaddrinfo gives them.
HostLookup ResolveHost(const std::string& host, uint16_t port, std::chrono::steady_clock::time_point deadline,
                       const StopSignal& stop);

// The host name that an IPv4 address (dotted text) has in reverse (getnameinfo, names only).
std::optional<std::string> ReverseName(const std::string& ipv4, std::chrono::steady_clock::time_point deadline,
                                       const StopSignal& stop);
