/*
 * Builds a server record with only host and disabled set, and lists the hosts of servers in their
 * given order.
 */
#include "support/ServerRecords.h"

Newsserver ServerNamed(const std::string& host, int32_t disabled) {
    Newsserver server;
    server.host = host;
    server.disabled = disabled;
    return server;
}

std::vector<std::string> Hosts(const std::vector<Newsserver>& servers) {
    std::vector<std::string> hosts;
    for (const auto& server : servers) hosts.push_back(server.host);
    return hosts;
}
