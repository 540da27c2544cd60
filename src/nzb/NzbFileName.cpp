/*
 * Judges a path by its last four characters alone. IsNzbPath compares them with ".nzb" ignoring
 * case, and NzbBaseName strips them, the folders and the surrounding white space before the
 * sanitiser decides.
 */
#include "nzb/NzbFileName.h"

#include <strings.h>

#include "store/SafeName.h"

namespace {
constexpr size_t kExtensionLength = 4;
constexpr const char* kWhiteSpace = " \t\r\n\f\v";

std::string LastCharacters(const std::string& path) {
    // A path of four characters or fewer is its own extension, so "nzb" is no NZB path.
    return path.size() <= kExtensionLength ? path : path.substr(path.size() - kExtensionLength);
}
}  // namespace

bool IsNzbPath(const std::string& path) { return strcasecmp(LastCharacters(path).c_str(), ".nzb") == 0; }

std::string NzbBaseName(const std::string& path) {
    const std::string extension = LastCharacters(path);
    std::string name = path;
    if (!extension.empty())
        for (size_t at = name.find(extension); at != std::string::npos; at = name.find(extension, at))
            name.erase(at, extension.size());
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t first = name.find_first_not_of(kWhiteSpace);
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(kWhiteSpace) - first + 1);
    const auto safe = SanitizeFileName(name);
    return safe ? *safe : kNzbFallbackName;
}
