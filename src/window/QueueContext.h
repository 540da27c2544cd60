#pragma once
// What the queue and transfer commands (QueueCommands, CTransferCommands) reach of the hub, and
// no more: the background work the queue's edits run as, the UiPort, the run state (slots,
// pause, figures), the search that Stop also stops, and the queue operations the hub forwards.
// Made from the hub by Of; the hub outlives every command that holds one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "download/QueueEdits.h"

class AppCore;
class BackgroundWork;
class Group;
class RunState;
class StoppableWork;
class TransferStatistics;
class UiPort;
struct Attachment;

struct QueueContext {
    BackgroundWork& background;
    UiPort& ui;
    RunState& run;
    StoppableWork& search;
    std::function<bool(const std::shared_ptr<Group>&)> isQueue;  // AppCore::IsQueue
    std::function<void(std::function<void()>)> postToQueue;     // AppCore::PostToQueue
    std::function<void(std::function<void()>)> postToLog;       // AppCore::PostToLog
    std::function<QueueEdits::Removal(const std::vector<Attachment>&)> removeFromQueue;  // AppCore::RemoveFromQueue
    std::function<void(const std::vector<Attachment>&)> moveToTopInQueue;               // AppCore::MoveToTopInQueue
    std::function<void()> clearQueue;                                                   // AppCore::ClearQueue
    std::function<void()> clearLog;                                                     // AppCore::ClearLog
    std::function<void(const std::string&)> ensureDirectory;                            // AppCore::EnsureDirectory
    std::function<void(Group&, const std::vector<Attachment>&, const std::string&)> setDir;  // AppCore::SetDir
    std::function<std::string(TransferStatistics&)> updateTaskStatus;  // AppCore::UpdateTaskStatus
    std::function<void()> forgetQueueSortColumn;                       // AppCore::ForgetQueueSortColumn

    static QueueContext Of(AppCore& core);
};
