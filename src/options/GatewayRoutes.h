#pragma once
// The machine's network gateways, read from the kernel's IPv4 routing table.
#include <string>
#include <vector>

// The first gateway of each interface, in the order the table lists the interfaces, as dotted
// IPv4 text. Reads the table in /proc/net/route's format from `routeTable`; empty when it
// cannot be read.
std::vector<std::string> ReadGateways(const std::string& routeTable = "/proc/net/route");
