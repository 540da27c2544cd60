#pragma once
// A PasswordStore in memory: a keyring that answers (or, when made unavailable, one that never
// does). Tests read and seed its entries directly.
#include <map>
#include <tuple>

#include "store/PasswordStore.h"

class MemoryPasswordStore : public PasswordStore {
public:
    explicit MemoryPasswordStore(bool available = true) : answering(available) {}

    bool Available() override { return answering; }
    std::optional<std::string> Lookup(const PasswordKey& key) override;
    bool Save(const PasswordKey& key, const std::string& password) override;
    bool Remove(const PasswordKey& key) override;
    std::vector<PasswordKey> Keys() override;

    std::map<std::tuple<std::string, int32_t, std::string>, std::string> entries;

private:
    static std::tuple<std::string, int32_t, std::string> Entry(const PasswordKey& key);
    bool answering;
};
