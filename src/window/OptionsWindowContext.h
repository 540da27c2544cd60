#pragma once
// What Options... and Edit Groups on the main window (COptionsCommands) reach of the hub, and no
// more: what the options commands reach (OptionsContext), the settings' save, and which list is
// the queue's or the log's (they stay shown after OK). Made from the hub by Of; the hub outlives
// every command that holds one.
#include <functional>
#include <memory>

#include "options/OptionsContext.h"

class AppCore;
class Group;

struct OptionsWindowContext {
    OptionsContext options;
    std::function<int()> saveOptions;                                 // AppCore::SaveOptions
    std::function<bool(const std::shared_ptr<Group>&)> isQueueOrLog;  // AppCore::IsQueueOrLog

    static OptionsWindowContext Of(AppCore& core);
};
