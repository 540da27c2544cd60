/*
 * Keeps passwords in a map keyed by host, port and user. When the store is made unavailable, every
 * call reports failure or nothing and leaves the map untouched.
 */
#include "support/MemoryPasswordStore.h"

std::tuple<std::string, int32_t, std::string> MemoryPasswordStore::Entry(const PasswordKey& key) {
    return {key.host, key.port, key.user};
}

std::optional<std::string> MemoryPasswordStore::Lookup(const PasswordKey& key) {
    if (!answering) return std::nullopt;
    const auto found = entries.find(Entry(key));
    if (found == entries.end()) return std::nullopt;
    return found->second;
}

bool MemoryPasswordStore::Save(const PasswordKey& key, const std::string& password) {
    if (!answering) return false;
    // Saving to an existing key overwrites its password.
    entries[Entry(key)] = password;
    return true;
}

bool MemoryPasswordStore::Remove(const PasswordKey& key) {
    if (!answering) return false;
    // Removing an absent key still reports success.
    entries.erase(Entry(key));
    return true;
}

std::vector<PasswordKey> MemoryPasswordStore::Keys() {
    std::vector<PasswordKey> keys;
    if (!answering) return keys;
    // Keys come out in the map's order: by host, then port, then user.
    for (const auto& [entry, password] : entries)
        keys.push_back(PasswordKey{std::get<0>(entry), std::get<1>(entry), std::get<2>(entry)});
    return keys;
}
