#pragma once
// Passwords in the desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC), through
// libsecret, under the schema "org.ostrawendel.Morlavintex" keyed by host, port and user name.
//
// A machine without a session bus or without a keyring must never make the program wait: the
// first use asks the service for a session within `probeTimeout`, and every later call is cut
// off after `callTimeout` (long enough for the user to answer the keyring's unlock prompt).
// Once the service fails to answer, the store is unavailable for the rest of the run, and the
// debug log says once that no keyring was available.
//
// Any thread may call it; calls are serialised.
#include <chrono>
#include <mutex>

#include "store/PasswordStore.h"

class SecretServiceStore : public PasswordStore {
public:
    explicit SecretServiceStore(std::chrono::milliseconds probeTimeout = std::chrono::seconds(2),
                                std::chrono::milliseconds callTimeout = std::chrono::seconds(60));

    bool Available() override;
    std::optional<std::string> Lookup(const PasswordKey& key) override;
    bool Save(const PasswordKey& key, const std::string& password) override;
    bool Remove(const PasswordKey& key) override;
    std::vector<PasswordKey> Keys() override;

private:
    enum class State { Unknown, Answering, Unavailable };

    // Under `lock`: probes on first use; true while the service answers.
    bool Answering();
    // Under `lock`: the service failed; logs the first time.
    void GiveUp();

    const std::chrono::milliseconds probeTimeout;
    const std::chrono::milliseconds callTimeout;
    std::mutex lock;
    State state = State::Unknown;
};
