#pragma once
// Where news server passwords are kept outside the settings file: the desktop's keyring, found
// through SecretServiceStore. The settings code talks to this interface only, so that it can be
// tested with a store in memory.
//
// Callers: the settings load and save, one thread at a time. Implementations never log or show
// a password or a user name.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One saved password is found by the server's host, port and user name.
struct PasswordKey {
    std::string host;
    int32_t port = 119;
    std::string user;

    bool operator==(const PasswordKey&) const = default;
};

class PasswordStore {
public:
    virtual ~PasswordStore() = default;

    // True while the store answers. The first call may ask the keyring whether it is there; a
    // failed call of any operation below turns it false for the rest of the run, and the caller
    // then keeps passwords in the settings file.
    virtual bool Available() = 0;
    // The password saved for the key; nullopt when none is saved or the store failed.
    virtual std::optional<std::string> Lookup(const PasswordKey& key) = 0;
    // Saves the password for the key, replacing an earlier one. False when the store failed.
    virtual bool Save(const PasswordKey& key, const std::string& password) = 0;
    // Removes the password saved for the key (none saved is no error). False when the store failed.
    virtual bool Remove(const PasswordKey& key) = 0;
    // Every key that has a saved password; empty when the store failed.
    virtual std::vector<PasswordKey> Keys() = 0;
};
