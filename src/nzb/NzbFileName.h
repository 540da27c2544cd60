#pragma once
// What the path of an NZB file says: whether it is one, and the base name that names the
// folder its files are downloaded into (inside the group's download directory).
#include <string>

// True when the path ends in ".nzb", in any case.
bool IsNzbPath(const std::string& path);

// The base name: every occurrence of the path's last four characters removed from the whole
// path, then the text after the last '/', white space trimmed at both ends. A name that is
// empty, "." or "..", or that the file-name sanitiser refuses, becomes kNzbFallbackName, so the
// folder always lies inside the download directory.
std::string NzbBaseName(const std::string& path);

inline constexpr const char* kNzbFallbackName = "nzb";
