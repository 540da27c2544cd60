/*
 * Checks CheckServers, which resolves each listed host through a given resolver and reports one of
 * three results, each with a message kind: the servers are fine, two hosts share an address, or a
 * host could not be resolved. Fixed builds a resolver from a table and Servers builds entries that
 * hold only a host, so most cases run without the network; the last test uses the system resolver
 * on loopback.
 */
#include "options/CheckServers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// The table is captured by value, so the resolver outlives the argument. A host missing from it
// resolves to nullopt, which is the failed-lookup case.
HostResolver Fixed(std::map<std::string, std::vector<std::string>> answers) {
    return [answers](const std::string& host) -> std::optional<std::vector<std::string>> {
        const auto found = answers.find(host);
        if (found == answers.end()) return std::nullopt;
        return found->second;
    };
}

std::vector<Newsserver> Servers(std::initializer_list<const char*> hosts) {
    std::vector<Newsserver> servers;
    // Only the host differs between entries, and the port is 119, the usual NNTP port.
    for (const char* host : hosts) servers.push_back(Newsserver{"", "", host, 0, 119, 0});
    return servers;
}
}  // namespace

TEST(CheckServers, Texts) {
    const auto resolve = Fixed({
        {"one.example", {"192.0.2.1", "192.0.2.1", "2001:db8::1"}},  // the same address twice
        {"two.example", {"192.0.2.2"}},
        {"alias.example", {"192.0.2.9", "2001:db8::1"}},
    });
    struct Case {
        std::vector<Newsserver> servers;
        MessageKind kind;
        std::string text;
    };
    const Case cases[] = {
        {{}, MessageKind::Info, "Servers OK, no duplicates."},
        {Servers({"one.example", "two.example"}), MessageKind::Info, "Servers OK, no duplicates."},
        {Servers({"one.example", "two.example", "alias.example"}), MessageKind::Error,
         "Duplicate servers:\nalias.example <=> one.example\nPlease remove one."},
        {Servers({"two.example", "missing.example", "one.example"}), MessageKind::Error,
         "An error occured while getting the IP address for:\nmissing.example\nPlease remove this server."},
    };
    for (const auto& c : cases) {
        const ServerCheckResult result = CheckServers(c.servers, resolve);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.kind, c.kind) << c.text;
    }
}

TEST(CheckServers, DisabledServersAreCheckedToo) {
    auto servers = Servers({"one.example", "again.example"});
    // Although it is marked disabled, its shared address is still reported.
    servers[1].disabled = 1;
    const auto result = CheckServers(servers, Fixed({{"one.example", {"192.0.2.1"}}, {"again.example", {"192.0.2.1"}}}));
    EXPECT_EQ(result.text, "Duplicate servers:\nagain.example <=> one.example\nPlease remove one.");
}

TEST(CheckServers, SystemResolverGivesLoopbackAddresses) {
    const auto addresses = ResolveHostAddresses("127.0.0.1");
    ASSERT_TRUE(addresses);
    EXPECT_EQ(addresses->front(), "127.0.0.1");
    EXPECT_FALSE(ResolveHostAddresses(""));
    // One host's repeated addresses (getaddrinfo gives one per socket type or family) never
    // make it its own duplicate.
    EXPECT_EQ(CheckServers(Servers({"localhost"}), ResolveHostAddresses).text, "Servers OK, no duplicates.");
}
