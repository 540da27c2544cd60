/*
 * Servers and the subscribed groups each have their own mutex, held only to copy or replace a
 * pointer or vector.
 */
#include "store/OptionValues.h"

OptionValues::OptionValues() = default;

ServerListSnapshot OptionValues::Servers() const {
    std::lock_guard guard(serversLock);
    return m_servers;
}

void OptionValues::SetServers(ServerList servers) {
    // The snapshot is built before locking, and readers holding the old one keep it.
    auto snapshot = std::make_shared<const ServerList>(std::move(servers));
    std::lock_guard guard(serversLock);
    m_servers = std::move(snapshot);
}

std::vector<std::shared_ptr<Group>> OptionValues::SubscribedGroups() const {
    std::lock_guard guard(subscribedLock);
    return m_subscribedGroups;
}

void OptionValues::SetSubscribedGroups(std::vector<std::shared_ptr<Group>> groups) {
    std::lock_guard guard(subscribedLock);
    m_subscribedGroups.swap(groups);
}
