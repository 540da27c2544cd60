#pragma once
// One news server, copied by value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Newsserver {
    std::string password;  // plain in memory; never logged or shown
    std::string user;      // empty = no login; never logged or shown
    std::string host;      // host name or address
    int32_t disabled = 0;  // non-zero: kept but not used
    int32_t port = 119;
    int32_t ssl = 0;       // 1 = TLS
};

// The active servers are shared with running slots as one immutable snapshot, replaced whole.
using ServerList = std::vector<Newsserver>;
using ServerListSnapshot = std::shared_ptr<const ServerList>;
