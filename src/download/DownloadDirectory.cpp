// AppCore::FindGroup and AppCore::GetDownloadDir: the group behind a newsgroup name and the
// folder its downloads go to.
#include <cstdlib>

#include "app/AppCore.h"
#include "store/DataDir.h"
#include "store/Log.h"
#include "store/OpenGroups.h"
#include "store/SafeName.h"

namespace {
// Where downloads go when no base folder is set: the desktop's download folder.
std::string DefaultDownloadDir() {
    if (const char* xdg = std::getenv("XDG_DOWNLOAD_DIR"); xdg && xdg[0] == '/') return xdg;
    const std::string home = GetHomeDir();
    return (home.empty() ? std::string(".") : home) + "/Downloads";
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
}  // namespace

std::shared_ptr<Group> AppCore::FindGroup(const std::string& name) {
    if (auto open = OpenGroups().Find(name)) return open;
    for (const auto& group : m_subscribedGroups)
        if (group && group->Name() == name && group->Open()) return group;
    return nullptr;
}

std::string AppCore::GetDownloadDir(const std::string& name) {
    if (const auto group = FindGroup(name)) {
        const std::string own = group->DownloadDir();
        if (!own.empty()) return own + "/";
    }
    const std::string base = WithoutTrailingSlashes(m_BaseDir.empty() ? DefaultDownloadDir() : m_BaseDir);
    if (m_NoAutoSubdir) return base + "/";
    // The name comes from outside (a server's list, an NZB file): it becomes one folder inside
    // the base, or, when the sanitiser refuses it, the downloads stay in the base itself.
    if (const auto inside = PathInside(base, name)) return *inside + "/";
    Log("GetDownloadDir: a group name that cannot be a folder name; using the base folder\n");
    return base + "/";
}
