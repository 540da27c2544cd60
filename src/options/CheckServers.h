#pragma once
// The news servers page's Check: every server's host name is looked up, and two servers that
// share an address are named as duplicates.
//
// The look-ups block, so the window runs the check on a worker with a copy of the list and shows
// the text it returns. The resolver is injected: tests give fixed answers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/MessageSink.h"
#include "store/Newsserver.h"

// The addresses of a host as text, in the order the resolver gives them (one may come more than
// once); nothing when the host cannot be resolved.
using HostResolver = std::function<std::optional<std::vector<std::string>>(const std::string& host)>;

struct ServerCheckResult {
    MessageKind kind = MessageKind::Info;
    std::string text;  // the message to show
};

// Checks the servers in order, disabled ones included, and stops at the first host that cannot
// be resolved ("An error occured while getting the IP address for:\n<host>\nPlease remove this
// server.") or the first address that an earlier server has ("Duplicate servers:\n<this host> <=>
// <earlier host>\nPlease remove one."). A host is never a duplicate of itself, however often its
// addresses repeat. Otherwise, an empty list included: "Servers OK, no duplicates.". Logs each
// address. Any thread.
ServerCheckResult CheckServers(const std::vector<Newsserver>& servers, const HostResolver& resolve);

// The system's resolver (getaddrinfo, IPv4 and IPv6), addresses as numeric text.
std::optional<std::vector<std::string>> ResolveHostAddresses(const std::string& host);
