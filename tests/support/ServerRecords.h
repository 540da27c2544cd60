#pragma once
// News-server records for tests: one by host name, and the host names of a list.
#include <cstdint>
#include <string>
#include <vector>

#include "store/Newsserver.h"

Newsserver ServerNamed(const std::string& host, int32_t disabled = 0);
std::vector<std::string> Hosts(const std::vector<Newsserver>& servers);
