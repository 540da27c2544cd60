/*
 * Reads and writes the numbered [Groups] and [Newsservers] entries of the settings file, and keeps
 * server passwords in the password store where it can. ReadServers fills the server lists and
 * records in m_heldPasswordKeys each key that came with a password. WriteServers hands passwords
 * to the store and returns the keys it took. ForgetStalePasswords compares the store's keys with
 * that returned list and with the held list, so it runs after WriteServers, with its result.
 */
#include "store/SettingsLists.h"

#include <algorithm>
#include <limits>

#include "store/MessageSink.h"
#include "store/PasswordScramble.h"

namespace {
constexpr const char* kGroups = "Groups";
constexpr const char* kServers = "Newsservers";
constexpr int32_t kDefaultPort = 119;

// Builds an entry name, e.g. Numbered("Server", 3, "Port") gives "Server3Port" and
// Numbered("Group", 0) gives "Group0".
std::string Numbered(const char* name, int number, const char* suffix = "") {
    return name + std::to_string(number) + suffix;
}

// Clamps instead of casting, so a file value of 5000000000 becomes 2147483647 rather than a
// wrapped number.
int32_t ToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A port outside 1..65535 cannot be connected to; such a value falls back to the usual port.
int32_t PortFrom(int64_t value) { return value >= 1 && value <= 65535 ? static_cast<int32_t>(value) : kDefaultPort; }

// The port here has already passed through PortFrom on reading, so a server read back from the
// file builds the same key that was used to save its password.
PasswordKey KeyOf(const Newsserver& server) { return PasswordKey{server.host, server.port, server.user}; }

// What Server%dPassWord holds for a server: nothing when the store took the password, else the
// scrambled password. `saved` collects the keys that the store holds now.
std::string PasswordForFile(const Newsserver& server, PasswordStore& passwords, std::vector<PasswordKey>& saved) {
    // An empty password is neither stored nor written, and its key stays out of `saved`;
    // ForgetStalePasswords then removes a store entry whose password the user cleared.
    if (server.password.empty()) return {};
    const PasswordKey key = KeyOf(server);
    // The store is asked only while it is available; a store that refuses the password falls back
    // to the file just like an unavailable one.
    if (passwords.Available() && passwords.Save(key, server.password)) {
        saved.push_back(key);
        return {};
    }
    // A password the scrambler cannot hold is dropped with a warning, so it ends up neither in the
    // store nor in the file.
    if (!CanScramblePassword(server.password)) {
        ShowMessage(MessageKind::Warning, "The password of news server " + server.host +
                                              " holds a control character and cannot be kept in the settings file.");
        return {};
    }
    return ScramblePassword(server.password);
}

bool Contains(const std::vector<PasswordKey>& keys, const PasswordKey& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Tells a store entry of a removed server from one that still belongs to an active or disabled
// server.
bool IsConfigured(const OptionValues& values, const PasswordKey& key) {
    const auto sameKey = [&key](const Newsserver& server) { return KeyOf(server) == key; };
    // The snapshot is taken once, so both iterators come from the same list.
    const ServerListSnapshot active = values.Servers();
    return std::any_of(active->begin(), active->end(), sameKey) ||
           std::any_of(values.m_disabledServers.begin(), values.m_disabledServers.end(), sameKey);
}
}  // namespace

void ReadGroups(const IniFile& ini, OptionValues& values) {
    // No upper bound: the loop ends at the first number whose Group name is empty or missing.
    for (int i = 0;; ++i) {
        const std::string name = ini.GetString(kGroups, Numbered("Group", i));
        if (name.empty()) return;
        auto group = std::make_shared<Group>();
        group->SetName(name);
        group->SetDownloadDir(ini.GetString(kGroups, Numbered("GroupDir", i)));
        // A missing last-scan time reads as 0 and a missing sort direction as 1.
        group->lastscanned = ini.GetInt(kGroups, Numbered("GroupLastScanned", i), 0);
        group->SetSortColumn(ini.GetString(kGroups, Numbered("GroupSortorder", i)));
        group->sortDirection = ToInt32(ini.GetInt(kGroups, Numbered("GroupSortdirection", i), 1));
        values.m_subscribedGroups.push_back(std::move(group));
    }
}

void WriteGroups(IniFile& ini, const OptionValues& values) {
    int i = 0;
    for (const auto& group : values.m_subscribedGroups) {
        ini.SetString(kGroups, Numbered("Group", i), group->Name());
        ini.SetString(kGroups, Numbered("GroupDir", i), group->DownloadDir());
        ini.SetInt(kGroups, Numbered("GroupLastScanned", i), group->lastscanned);
        ini.SetString(kGroups, Numbered("GroupSortorder", i), group->SortColumn());
        ini.SetInt(kGroups, Numbered("GroupSortdirection", i), group->sortDirection);
        ++i;
    }
}

void ReadServers(const IniFile& ini, OptionValues& values, PasswordStore& passwords) {
    // Active servers are gathered here and handed over with one SetServers call after the loop,
    // not one at a time.
    ServerList active;
    for (int i = 0;; ++i) {
        Newsserver server;
        server.host = ini.GetString(kServers, Numbered("Server", i));
        if (server.host.empty()) break;
        server.user = ini.GetString(kServers, Numbered("Server", i, "UserName"));
        // A password that begins or ends with '0' scrambles into a blank there.
        server.password = UnscramblePassword(ini.GetExactString(kServers, Numbered("Server", i, "PassWord")));
        // Any non-zero Disabled value puts the server on the disabled list.
        server.disabled = ToInt32(ini.GetInt(kServers, Numbered("Server", i, "Disabled"), 0));
        server.port = PortFrom(ini.GetInt(kServers, Numbered("Server", i, "Port"), kDefaultPort));
        server.ssl = ToInt32(ini.GetInt(kServers, Numbered("Server", i, "SSL"), 0));
        // The file's password wins; the store is asked only when the file entry is empty, as after
        // a save that went to the store.
        if (server.password.empty() && passwords.Available())
            server.password = passwords.Lookup(KeyOf(server)).value_or("");
        // Every server that ends up with a password, whether from the file or the store, is noted,
        // so a later empty password can be recognised as cleared.
        if (!server.password.empty()) values.m_heldPasswordKeys.push_back(KeyOf(server));
        (server.disabled ? values.m_disabledServers : active).push_back(std::move(server));
    }
    values.SetServers(std::move(active));
}

// One counter numbers both loops, e.g. two active servers and one disabled give Server0, Server1
// and Server2, with a Disabled key only on Server2.
std::vector<PasswordKey> WriteServers(IniFile& ini, const OptionValues& values, PasswordStore& passwords) {
    std::vector<PasswordKey> saved;
    int number = 0;
    const auto write = [&](const Newsserver& server, bool withDisabledKey) {
        const int i = number++;
        ini.SetString(kServers, Numbered("Server", i), server.host);
        ini.SetString(kServers, Numbered("Server", i, "UserName"), server.user);
        // This call may also save the password to the store and append its key to `saved`.
        ini.SetString(kServers, Numbered("Server", i, "PassWord"), PasswordForFile(server, passwords, saved));
        // Servers in use need no Disabled key: its default 0 is right.
        if (withDisabledKey) ini.SetInt(kServers, Numbered("Server", i, "Disabled"), server.disabled);
        ini.SetInt(kServers, Numbered("Server", i, "Port"), server.port);
        ini.SetInt(kServers, Numbered("Server", i, "SSL"), server.ssl);
    };
    for (const Newsserver& server : *values.Servers()) write(server, false);
    for (const Newsserver& server : values.m_disabledServers) write(server, true);
    return saved;
}

// With the store unavailable nothing is removed and the held list stays as loaded.
void ForgetStalePasswords(OptionValues& values, PasswordStore& passwords, std::vector<PasswordKey> saved) {
    if (!passwords.Available()) return;
    // A store key is kept when it was just saved; it is removed when no configured server has it,
    // or when it was held at load but not saved now. A configured key that was neither held nor
    // saved, such as one whose lookup failed at load, is left in the store.
    for (const PasswordKey& key : passwords.Keys()) {
        if (Contains(saved, key)) continue;
        // A configured server's key that was not saved has an empty password now.
        const bool stale = !IsConfigured(values, key) || Contains(values.m_heldPasswordKeys, key);
        // A failed Remove stops the pass before the held list is replaced, so a later call still
        // treats those keys as cleared.
        if (stale && !passwords.Remove(key)) return;
    }
    values.m_heldPasswordKeys = std::move(saved);
}
