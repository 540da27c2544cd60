#pragma once
// What the view commands (CViewCommands) reach of the hub, and no more: what the group commands
// reach (GroupContext: background work, the running-work test ...), the speed and total figures
// the status bar shows, the queue and the log for the Queue and Log tabs to list, and where a
// newsgroup's files go. Made from the hub by Of; the hub outlives every command that holds one.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "window/GroupContext.h"

class AppCore;
class Group;

struct ViewContext {
    GroupContext groups;
    const std::atomic<int64_t>& avgSpeed;    // RunState::m_avgSpeed
    const std::atomic<int64_t>& totalBytes;  // RunState::m_totalBytes
    std::shared_ptr<Group> queue;            // listed on the Queue tab
    std::shared_ptr<Group> log;              // listed on the Log tab
    std::function<std::string(const std::string& newsgroup)> downloadDir;  // AppCore::GetDownloadDir

    static ViewContext Of(AppCore& core);
};
