/*
 * Builds the QueueContext a queue or transfer command holds from the hub: direct references to its
 * background work, UiPort, run state and search, and one lambda per queue operation that forwards
 * the call to the hub's matching method.
 */
#include "window/QueueContext.h"

#include <utility>

#include "app/AppCore.h"

QueueContext QueueContext::Of(AppCore& core) {
    return {core.m_background,
            core.ui,
            core.run,
            core.m_search,
            [&core](const std::shared_ptr<Group>& group) { return core.IsQueue(group); },
            [&core](std::function<void()> job) { core.PostToQueue(std::move(job)); },
            [&core](std::function<void()> job) { core.PostToLog(std::move(job)); },
            [&core](const std::vector<Attachment>& rows) { return core.RemoveFromQueue(rows); },
            [&core](const std::vector<Attachment>& rows) { core.MoveToTopInQueue(rows); },
            [&core] { core.ClearQueue(); },
            [&core] { core.ClearLog(); },
            [&core](const std::string& dir) { core.EnsureDirectory(dir); },
            [&core](Group& group, const std::vector<Attachment>& rows, const std::string& dir) {
                core.SetDir(group, rows, dir);
            },
            [&core](TransferStatistics& statistics) { return core.UpdateTaskStatus(statistics); },
            [&core] { core.ForgetQueueSortColumn(); }};
}
