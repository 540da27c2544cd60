#include "slots/DownloadDirectories.h"

#include <sys/stat.h>

#include <cstdlib>

#include "slots/CreateDirectoryRecursive.h"
#include "slots/FreeSpace.h"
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

std::string WithOneTrailingSlash(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path + "/";
}

bool IsDirectory(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The user's answer; a question that can no longer be answered (the window went) is a No.
Answer AskUser(UiPort& ui, const std::string& question) {
    try {
        return ui.ask(question).get();
    } catch (const std::future_error&) {
        return Answer::No;
    }
}
}  // namespace

DownloadDirectories::DownloadDirectories(const OptionValues& optionValues, UiPort& port, std::mutex& lock)
    : options(optionValues), ui(port), dirLock(lock) {}

std::shared_ptr<Group> DownloadDirectories::FindGroup(const std::string& name) const {
    if (auto open = OpenGroups().Find(name)) return open;
    // A copy: Edit Groups may change the list while a worker looks here.
    for (const auto& group : options.SubscribedGroups())
        if (group && group->Name() == name && group->Open()) return group;
    return nullptr;
}

std::string DownloadDirectories::GetDownloadDir(const std::string& name) const {
    if (const auto group = FindGroup(name)) {
        const std::string own = group->DownloadDir();
        if (!own.empty()) return own + "/";
    }
    const std::string base =
        WithoutTrailingSlashes(options.m_BaseDir.empty() ? DefaultDownloadDir() : options.m_BaseDir);
    if (options.m_NoAutoSubdir) return base + "/";
    // The name comes from outside (a server's list, an NZB file): it becomes one folder inside
    // the base, or, when the sanitiser refuses it, the downloads stay in the base itself.
    if (const auto folder = GroupFileName(name)) return WithOneTrailingSlash(base) + *folder + "/";
    Log("GetDownloadDir: a group name that cannot be a folder name; using the base folder\n");
    return base + "/";
}

// The first caller for a missing directory asks (and creates it); callers that need the same
// directory meanwhile wait for that outcome instead of asking again. No one holds the lock
// while the question is open: the window may need a slot thread's lock to answer, and other
// directories must not wait behind it. The UI thread never waits for another caller's question,
// which only its own event loop can show: it asks its own at once. A caller that asks nothing
// (AutoCreateDirs, an unattended run) never waits for a question either: it makes the directory.
int DownloadDirectories::EnsureDirectory(std::string directory) {
    directory = WithOneTrailingSlash(std::move(directory));
    if (IsDirectory(directory)) return 1;

    const bool ask = !options.m_AutoCreateDirs && unattended.load() == 0;
    std::promise<int> outcome;
    bool asker = true;  // this call owns the pending entry and tells its outcome to the others
    {
        std::unique_lock guard(dirLock);
        if (IsDirectory(directory)) return 1;
        if (const auto waiting = pending.find(directory); waiting != pending.end()) {
            if (ui.onUiThread() || !ask) {
                asker = false;
            } else {
                std::shared_future<int> shared = waiting->second;
                guard.unlock();
                return shared.get();
            }
        } else {
            pending.emplace(directory, outcome.get_future().share());
        }
    }

    int made = 0;
    if (!ask || AskUser(ui, "Directory does not exist:\n" + directory + "\nCreate it?") == Answer::Yes) {
        made = CreateDirectoryRecursive(directory);
        if (!made) {
            Log("EnsureDirectory: cannot create %s\n", directory.c_str());
            ui.showMessage(MessageKind::Warning, "Failed to create: " + directory);
        }
    } else if (IsDirectory(directory)) {
        made = 1;  // the UI thread's own question made it meanwhile
    }
    if (!asker) return made;
    {
        std::lock_guard guard(dirLock);
        pending.erase(directory);
    }
    outcome.set_value(made);
    return made;
}

bool DownloadDirectories::DiskAlmostFull(const std::string& directory, int64_t bytes) const {
    return SpaceTooSmall(freeSpace ? freeSpace(directory) : FreeSpaceFor(directory), bytes);
}
