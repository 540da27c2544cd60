#pragma once
// Every setting of the settings file that the application hub keeps, with its default. AppCore
// holds them as `settings`, so the rest of the program reads them as core.settings.m_<Key>. They
// change only while no worker runs (loading, and the Options sheet, which refuses to open during work);
// values that the window may change while workers run (Edit Groups opens the sheet during work)
// are atomics, snapshots or behind a lock.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/Group.h"
#include "store/Newsserver.h"
#include "store/PasswordStore.h"
#include "store/SlotSwitches.h"

// The main window's saved placement: the eleven 32-bit fields of the 44-byte record that the
// settings file keeps as 88 letters.
struct WindowPlacement {
    int32_t length = 44;
    int32_t flags = 0;
    int32_t showCmd = 0;
    int32_t minX = 0, minY = 0;
    int32_t maxX = 0, maxY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct OptionValues : virtual SlotSwitches {
    OptionValues();
    OptionValues(const OptionValues&) = delete;
    OptionValues& operator=(const OptionValues&) = delete;

    // --- servers and groups ---
    // The active servers: an immutable snapshot, swapped whole (readers clamp indexes into it).
    ServerListSnapshot Servers() const;
    void SetServers(ServerList servers);
    std::vector<Newsserver> m_disabledServers;
    // The subscribed groups. The UI thread is the only writer and reads the list directly; it
    // changes the list only through SetSubscribedGroups while a worker may be reading (Edit
    // Groups during work). Workers read it through SubscribedGroups().
    std::vector<std::shared_ptr<Group>> m_subscribedGroups;
    // A copy of the list, for a worker. Any thread.
    std::vector<std::shared_ptr<Group>> SubscribedGroups() const;
    // Replaces the list's contents (the same vector object stays, so views over it follow).
    // UI thread.
    void SetSubscribedGroups(std::vector<std::shared_ptr<Group>> groups);
    // The servers whose password this run has held (loaded, or saved to the password store). A
    // configured server with an empty password loses its stored one only when it is listed here,
    // that is when the user cleared it; one whose password merely failed to load keeps it.
    std::vector<PasswordKey> m_heldPasswordKeys;

    // --- [Speed] ---
    int64_t m_speedVal = 50;                // KB/s as loaded
    std::atomic<int> m_speedUse{0};         // the limit is on
    std::atomic<int64_t> m_speedLimit{50};  // the limit in force, KB/s (the speed bar's number)

    // [UseThreads] Thread0 to Thread19 fill m_slotEnabled (SlotSwitches).

    // --- [UserInfo], [Filter] ---
    std::string m_UserInfoName;
    int m_FilterUse = 0;
    std::string m_FilterWords;
    int m_FilterInclude = 0;

    // --- [Advanced] ---
    int m_DownloadCounter = 1;
    int m_FilenameIsSubject = 0;
    int m_ShowGridLines = 0;
    int m_AutoScanOnly = 0;
    int m_DeleteIncomplete = 0;
    int m_RenameExisting = 0;
    int m_ConnectionRetries = 4;
    int64_t m_MaxHeaders = 100000;
    int64_t m_RetentionDays = 14;
    int m_ClearLogOnExit = 0;
    int m_UseRegExpFilter = 0;
    int m_SkipMissing = 1;
    int m_UseThreads = 8;
    int m_AutoCreateDirs = 1;
    int m_NoAutoSubdir = 0;
    int m_SetGroup = 0;
    int m_UseArticleId = 0;
    int m_LastSort = 0;
    int m_CancelledBackInQueue = 0;
    std::string m_BaseDir;
    int m_UseFirstServer = 0;
    int m_SingleInstance = 1;
    int m_ShowTips = 1;
    int64_t m_TipFilePos = 0;
    // ShowIncomplete, UseMultiGroups, SocketTimeout, SocketsGracefully, UseLog and
    // VerifyCertificates are process-wide: store/ProcessSettings.h.

    // --- [Toolbars] ---
    int m_Threadbar = 1;
    int m_Statusbar = 1;
    int m_Speedbar = 1;
    int m_Groupsbar = 1;
    int m_Toolbar = 1;

    // --- [Window]: the window side fills these in before a save and reads them after a load ---
    std::vector<int> m_viewColumnWidths{450, 200, 70, 70, 50, 150};
    std::vector<int> m_groupsColumnWidths{200, 250, 200};
    int m_GroupsHeight = 100;
    std::optional<WindowPlacement> m_pWindowPlacement;  // none: the window's default placement

private:
    mutable std::mutex serversLock;     // a leaf lock: guards the snapshot pointer only
    mutable std::mutex subscribedLock;  // a leaf lock: guards m_subscribedGroups against its writer
    ServerListSnapshot m_servers = std::make_shared<const ServerList>();
};
