/*
 * Checks and cleans names before they become paths. IsSafeGroupName only accepts or refuses, and
 * SanitizeFileName rewrites separators and leading dots into underscores. PathInside joins the
 * cleaned component onto a base, and IsPathInside compares normalised paths without touching the
 * disk.
 */
#include "store/SafeName.h"

#include <filesystem>

namespace {
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

constexpr size_t kMaxGroupNameBytes = 240;
}  // namespace

bool IsSafeGroupName(std::string_view name, GroupNameUse use) {
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxGroupNameBytes) return false;
    for (unsigned char c : name)
        if (IsControl(c) || c == ' ' || c == '/' || c == '\\') return false;
    if (name == "groups") return false;  // the group-list database
    const bool reserved = name == "queue" || name == "log";
    // Both uses share the checks above; only the reserved names switch sides, so "queue" passes as
    // Reserved and is refused as Newsgroup, and any other name the reverse.
    return use == GroupNameUse::Reserved ? reserved : !reserved;
}

std::optional<std::string> SanitizeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    std::string clean(name);
    for (char& c : clean) {
        if (IsControl(static_cast<unsigned char>(c))) return std::nullopt;
        // Separators are replaced rather than refused: "a/b" becomes "a_b".
        if (c == '/' || c == '\\') c = '_';
    }
    // A name that begins with a dot is hidden by file managers and by ls.
    for (char& c : clean) {
        // Only the leading run of dots changes: "..x.y" becomes "__x.y".
        if (c != '.') break;
        c = '_';
    }
    return clean;
}

std::optional<std::string> GroupFileName(std::string_view groupName) { return SanitizeFileName(groupName); }

std::optional<std::string> PathInside(const std::string& base, std::string_view name) {
    auto component = SanitizeFileName(name);
    if (!component) return std::nullopt;
    std::string path = base;
    if (!path.empty() && path.back() != '/') path += '/';
    path += *component;
    return path;
}

bool IsPathInside(const std::string& base, const std::string& path, bool allowSame) {
    namespace fs = std::filesystem;
    const fs::path normalBase = fs::path(base).lexically_normal();
    const fs::path normalPath = fs::path(path).lexically_normal();
    const fs::path relative = normalPath.lexically_relative(normalBase);
    // An empty relative path means the two could not be related lexically, such as one absolute
    // path and one relative.
    if (relative.empty()) return false;
    if (relative == ".") return allowSame;
    const std::string first = relative.begin()->string();
    // A path stepping out of base, such as "../x", is refused; "/data/a" against "/data" gives
    // "a", which is accepted.
    return first != ".." && relative.is_relative();
}
