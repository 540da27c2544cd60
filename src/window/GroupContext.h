#pragma once
// What the commands on a subscribed group (GroupCommands) reach of the hub, and no more: the
// background work their long part runs as, the UiPort they tell and ask the user through, the
// slot threads, the subscribed groups (which Remove edits, on the UI thread while no work runs),
// the hub's test of running work and its scan. Made from the hub by Of; the hub outlives every
// command that holds one.
#include <functional>
#include <memory>
#include <vector>

class AppCore;
class BackgroundWork;
class Group;
class SlotThreads;
class UiPort;

struct GroupContext {
    BackgroundWork& background;
    UiPort& ui;
    const SlotThreads& slotThreads;
    std::vector<std::shared_ptr<Group>>& subscribedGroups;
    std::function<bool()> workIsRunning;                           // AppCore::WorkIsRunning
    std::function<void(const std::shared_ptr<Group>&)> scanGroup;  // AppCore::ScanGroup

    static GroupContext Of(AppCore& core);
};
