#pragma once
// What Options and Edit Groups (OptionsCommands) reach of the hub, and no more: the settings
// they apply to, the slots' server indexes, the slot threads, the background work and the
// finishing threads, the group list, the UiPort, the hub's test of running work and its
// directory check. Made from the hub by Of; the hub outlives every command that holds one.
#include <functional>
#include <memory>
#include <string>

#include "options/OptionsSheet.h"

class AppCore;
class BackgroundWork;
class FinishingThreads;
class Groups;
class SlotThreads;
class UiPort;

struct OptionsContext {
    OptionValues& settings;
    SlotServerIndexes& slotServer;  // RunState::m_slotServer
    const SlotThreads& slotThreads;
    BackgroundWork& background;
    FinishingThreads& finishingThreads;
    const std::shared_ptr<Groups>& groups;  // the group list (groups.db)
    UiPort& ui;
    std::function<bool()> workIsRunning;                        // AppCore::WorkIsRunning
    std::function<int(const std::string& dir)> ensureDirectory;  // AppCore::EnsureDirectory

    static OptionsContext Of(AppCore& core);
};
