#include "options/GatewayRoutes.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

namespace {
constexpr unsigned kRouteGateway = 0x2;  // RTF_GATEWAY

// The kernel prints each address as the hexadecimal value of its bytes read as a native
// integer, so the value goes back into an address as it is.
bool ParseHex(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 8) return false;
    try {
        size_t used = 0;
        value = static_cast<uint32_t>(std::stoul(text, &used, 16));
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

std::vector<std::string> ReadGateways(const std::string& routeTable) {
    std::vector<std::string> gateways;
    std::ifstream table(routeTable);
    std::string line;
    if (!std::getline(table, line)) return gateways;  // the heading
    std::set<std::string> interfacesSeen;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gatewayText, flagsText;
        if (!(fields >> interface >> destination >> gatewayText >> flagsText)) continue;
        uint32_t gateway = 0, flags = 0;
        if (!ParseHex(gatewayText, gateway) || !ParseHex(flagsText, flags)) continue;
        if (!(flags & kRouteGateway) || gateway == 0 || interfacesSeen.count(interface)) continue;
        interfacesSeen.insert(interface);
        in_addr address{};
        address.s_addr = gateway;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &address, text, sizeof text)) gateways.push_back(text);
    }
    return gateways;
}
