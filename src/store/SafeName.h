#pragma once
// Names from outside (a server's group list, NZB files, encoded headers, subjects, typed text)
// become file-system paths only through these functions.
#include <optional>
#include <string>
#include <string_view>

enum class GroupNameUse {
    Newsgroup,  // a newsgroup: must not clash with the program's own databases
    Reserved,   // the program's own "queue" and "log" groups
};

// A group name is used as <data folder>/<name>.db. Refuses "", ".", "..", separators, control
// characters and blanks, names over 240 bytes, and for newsgroups "queue", "log" and "groups".
bool IsSafeGroupName(std::string_view name, GroupNameUse use = GroupNameUse::Newsgroup);

// One path component from an outside name: separators become "_", and so do the dots it begins
// with (it is never hidden); "", ".", ".." and names holding control characters are refused
// (nullopt).
std::optional<std::string> SanitizeFileName(std::string_view name);

// The name a group's files take: its database is <data folder>/<this>.db and its download
// folder <base>/<this>/. It is the group name through SanitizeFileName, so a group's files are
// never hidden; the group keeps its own name in the list, the settings and on the wire. nullopt
// when the sanitiser refuses the name. Names that differ only in leading dots and underscores
// (".x", "_x") get the same file name; Group::Open refuses the second of them to open.
std::optional<std::string> GroupFileName(std::string_view groupName);

// base + "/" + the sanitised component, or nullopt when the name is refused. The result always
// lies directly inside base.
std::optional<std::string> PathInside(const std::string& base, std::string_view name);

// True when path, taken lexically, lies inside base (or is base itself when allowSame is set).
bool IsPathInside(const std::string& base, const std::string& path, bool allowSame = false);
