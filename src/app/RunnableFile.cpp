/*
 * Decides whether a file could run when opened, with two tests joined by OR: the name's last
 * extension, compared without letter case against a fixed list, and then the file's first bytes,
 * compared with the ELF, "#!" and "MZ" starts.
 */
#include "app/RunnableFile.h"

#include <strings.h>

#include <array>
#include <cstdio>
#include <string_view>

namespace {
// Extensions that desktops, Wine, Java or a shell run when asked to open the file.
constexpr std::array<std::string_view, 24> kRunnableExtensions = {
    "desktop", "sh",  "bash", "zsh", "csh", "ksh", "run", "appimage", "exe", "com", "bat", "cmd",
    "msi",     "scr", "pif",  "cpl", "jar", "ps1", "vbs", "vbe",      "wsf", "py",  "pl",  "rb"};

bool HasRunnableExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, so "dir.d/run" has no extension; a
    // trailing dot leaves an empty extension, which matches nothing.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string extension = path.substr(dot + 1);
    for (std::string_view runnable : kRunnableExtensions)
        if (extension.size() == runnable.size() && strncasecmp(extension.c_str(), runnable.data(), runnable.size()) == 0)
            return true;
    return false;
}

bool StartsLikeAProgram(const std::string& path) {
    char head[4] = {};
    size_t got = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
    }
    // Only the bytes actually read are compared, so a file that cannot be opened, or is shorter
    // than the signature, fails that test.
    const std::string_view start(head, got);
    return start.starts_with("\x7f" "ELF") || start.starts_with("#!") || start.starts_with("MZ");
}
}  // namespace

bool CouldRunFile(const std::string& path) { return HasRunnableExtension(path) || StartsLikeAProgram(path); }
