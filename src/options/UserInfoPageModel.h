#pragma once
// The User Information page without a display: the poster's name that posts and replies put
// into their From line.
//
// Threads: the UI thread only. The model holds a copy; the setting changes only in Store.
#include <optional>
#include <string>

#include "options/PageRefusal.h"

struct OptionValues;

class UserInfoPageModel {
public:
    static constexpr const char* kTitle = "User Information";
    static constexpr const char* kGroupBoxText = "Please enter your name for posting messages";
    static constexpr const char* kNameLabel = "Email:";
    // The name goes into a header line of a post and into one line of the settings file.
    static constexpr const char* kMultiLineMessage = "The name must be a single line of text, without line breaks.";

    void Load(const OptionValues& values);
    // Refuses a name holding CR, LF or NUL; any other text, the empty one included, is accepted.
    std::optional<PageRefusal> Check() const;
    // Writes the name when it differs.
    void Store(OptionValues& values) const;
    bool operator==(const UserInfoPageModel&) const = default;

    std::string name;
};
