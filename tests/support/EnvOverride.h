#pragma once
// Sets or unsets an environment variable for the life of the object.
#include <optional>
#include <string>

class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value);
    ~EnvOverride();
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* variable;
    std::optional<std::string> saved;
};
