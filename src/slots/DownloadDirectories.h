#pragma once
// Where downloads go: the group behind a newsgroup name, the folder its downloads go to, and
// making sure a folder exists (asking the user first unless AutoCreateDirs is set). Used by the
// scan start, the queue loop, the NZB import and the window, on any thread.
//
// Reads the settings live (BaseDir, NoAutoSubdir, AutoCreateDirs: they change only while no
// worker runs) and the subscribed groups as a copy (Edit Groups may change them during work). An
// unattended run (Autograb) makes missing folders without asking for as long as it runs, for
// every caller, and leaves the AutoCreateDirs setting alone. Holds the hub's m_dirLock only to
// check and claim a missing folder, never while it waits for the user.
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "store/Group.h"
#include "store/OptionValues.h"
#include "uiport/UiPort.h"

class DownloadDirectories {
public:
    // `dirLock` guards the check and the claim of a missing directory (RunState::m_dirLock).
    DownloadDirectories(const OptionValues& options, UiPort& ui, std::mutex& dirLock);

    // The open group of that name, else the first subscribed group of that name that opens;
    // null when none.
    std::shared_ptr<Group> FindGroup(const std::string& name) const;
    // The folder downloads of that newsgroup go to, ending in "/": the group's own download
    // directory when it has one, else the base folder (BaseDir; when empty the desktop's
    // download folder) with a sub-folder named after the group unless NoAutoSubdir is set.
    // The sub-folder is the group's file name (GroupFileName), so it stays inside the base and is
    // never hidden.
    std::string GetDownloadDir(const std::string& name) const;
    // 1 when the directory exists or was made, else 0. A missing one is made with its parents,
    // after asking the user ("Directory does not exist...") unless AutoCreateDirs is set;
    // several threads needing it at once ask once and share the outcome. A failure is shown
    // ("Failed to create: "). The UI thread never waits for another caller's question (its own
    // event loop would have to show it) and asks its own instead.
    int EnsureDirectory(std::string directory);

    // While more unattended runs have begun than ended, EnsureDirectory makes a missing
    // directory without asking, as AutoCreateDirs would. Any thread; every Begin needs its End.
    void BeginUnattended() { unattended.fetch_add(1); }
    void EndUnattended() { unattended.fetch_sub(1); }

    // Reads the bytes free where a directory lies; none when it cannot be read.
    using FreeSpaceReader = std::function<std::optional<uint64_t>(const std::string& directory)>;
    // True when the free space where `directory` lies can be read and is less than five times
    // `bytes` (the low-disk warning before a download).
    bool DiskAlmostFull(const std::string& directory, int64_t bytes) const;
    // Where the free space is read from (FreeSpaceFor unless replaced; tests stand in a nearly
    // full disk). Set it before any worker runs.
    void SetFreeSpaceReader(FreeSpaceReader reader) { freeSpace = std::move(reader); }

private:
    const OptionValues& options;
    UiPort& ui;
    std::mutex& dirLock;
    std::atomic<int> unattended{0};  // unattended runs going on
    // Directories being asked about or created, with the outcome their askers wait for.
    // Guarded by dirLock.
    std::map<std::string, std::shared_future<int>> pending;
    FreeSpaceReader freeSpace;
};
