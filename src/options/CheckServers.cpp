/*
 * Implements the servers check on top of an injected resolver, and a resolver built on getaddrinfo
 * and getnameinfo.
 */
#include "options/CheckServers.h"

#include <netdb.h>
#include <sys/socket.h>

#include <map>

#include "store/Log.h"

ServerCheckResult CheckServers(const std::vector<Newsserver>& servers, const HostResolver& resolve) {
    // Address -> the index of the first server that has it, so that repeated addresses of one
    // server never count as duplicates.
    std::map<std::string, size_t> owners;
    for (size_t index = 0; index < servers.size(); ++index) {
        const std::string& host = servers[index].host;
        const auto addresses = resolve(host);
        if (!addresses)
            return {MessageKind::Error,
                    "An error occured while getting the IP address for:\n" + host + "\nPlease remove this server."};
        for (const auto& address : *addresses) {
            const auto [owner, added] = owners.try_emplace(address, index);
            if (!added && owner->second != index)
                return {MessageKind::Error,
                        "Duplicate servers:\n" + host + " <=> " + servers[owner->second].host + "\nPlease remove one."};
            // Each distinct address is logged once, when it is first seen.
            if (added) Log("address: %s\n", address.c_str());
        }
    }
    return {MessageKind::Info, "Servers OK, no duplicates."};
}

std::optional<std::vector<std::string>> ResolveHostAddresses(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // An empty host fails without a lookup. On any getaddrinfo error nothing is returned, so
    // `found` is freed only after a successful call.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
    std::vector<std::string> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[NI_MAXHOST];
        // Entries that cannot be turned into numeric text are skipped.
        if (getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    // A host whose entries all failed to convert counts as unresolved.
    if (addresses.empty()) return std::nullopt;
    return addresses;
}
