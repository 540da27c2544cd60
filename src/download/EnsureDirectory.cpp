// AppCore::EnsureDirectory: making sure a download directory exists, asking the user first
// unless AutoCreateDirs is set.
#include <sys/stat.h>

#include <future>

#include "app/AppCore.h"
#include "download/CreateDirectoryRecursive.h"
#include "store/Log.h"

namespace {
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

std::string WithOneTrailingSlash(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path + "/";
}
}  // namespace

// The first caller for a missing directory asks (and creates it); callers that need the same
// directory meanwhile wait for that outcome instead of asking again. No one holds m_dirLock
// while the question is open: the window may need a slot thread's lock to answer, and other
// directories must not wait behind it. The UI thread never waits for another caller's question,
// which only its own event loop can show: it asks its own at once.
int AppCore::EnsureDirectory(std::string directory) {
    directory = WithOneTrailingSlash(std::move(directory));
    if (IsDirectory(directory)) return 1;

    std::promise<int> outcome;
    bool asker = true;  // this call owns the pending entry and tells its outcome to the others
    {
        std::unique_lock guard(m_dirLock);
        if (IsDirectory(directory)) return 1;
        if (const auto pending = m_dirPending.find(directory); pending != m_dirPending.end()) {
            if (ui.onUiThread()) {
                asker = false;
            } else {
                std::shared_future<int> shared = pending->second;
                guard.unlock();
                return shared.get();
            }
        } else {
            m_dirPending.emplace(directory, outcome.get_future().share());
        }
    }

    int made = 0;
    if (m_AutoCreateDirs || AskUser(ui, "Directory does not exist:\n" + directory + "\nCreate it?") == Answer::Yes) {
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
        std::lock_guard guard(m_dirLock);
        m_dirPending.erase(directory);
    }
    outcome.set_value(made);
    return made;
}
