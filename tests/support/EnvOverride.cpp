/*
 * Sets or unsets an environment variable for the lifetime of an object, keeping the earlier value,
 * or its absence, for the destructor to restore.
 */
#include "support/EnvOverride.h"

#include <cstdlib>

EnvOverride::EnvOverride(const char* name, std::optional<std::string> value) : variable(name) {
    if (const char* old = std::getenv(name)) saved = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

EnvOverride::~EnvOverride() {
    if (saved)
        setenv(variable, saved->c_str(), 1);
    else
        unsetenv(variable);
}
