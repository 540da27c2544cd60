#include "slots/CreateDirectoryRecursive.h"

#include "store/DataDir.h"

int CreateDirectoryRecursive(const std::string& path) {
    const size_t lastSeparator = path.rfind('/');
    if (lastSeparator == std::string::npos) return 0;
    // The root itself ("/x") always exists.
    const std::string folder = lastSeparator == 0 ? "/" : path.substr(0, lastSeparator);
    return CreateDirectories(folder, 0777) ? 1 : 0;  // the user's umask decides the mode
}
