#include "window/QueueCommands.h"

#include <vector>

#include "app/AppCore.h"
#include "download/QueuedFiles.h"

QueueCommands::QueueCommands(AppCore& appCore) : core(appCore) {}

namespace {
void RemoveQueued(AppCore& core, const std::vector<Attachment>& rows) {
    const QueueEdits::Removal removal = core.RemoveFromQueue(rows);
    if (removal.inHand > 0) core.ui.setStatusText(QueueCommands::kInHandStay);
}
}  // namespace

// Selected in a newsgroup, its rows are read in the group's lane, and the removal itself runs in
// the queue's lane, so that the window knows the queue busy while its rows leave.
bool QueueCommands::RemoveFromQueue(ListSnapshot selection) {
    if (!selection.group || selection.rows.Empty() || !RemoveFromQueueAllowed(selection.group)) return false;
    auto shown = selection.group;
    if (core.IsQueue(shown)) {
        core.m_background.Post(shown, [&core = core, selection = std::move(selection)] {
            RemoveQueued(core, ReadRows(*selection.group, selection.rows));
        });
        return true;
    }
    core.m_background.Post(shown, [&core = core, selection = std::move(selection)] {
        std::vector<Attachment> queued = QueuedFiles(*selection.group, ReadRows(*selection.group, selection.rows));
        if (queued.empty()) return;
        core.PostToQueue([&core, queued = std::move(queued)] { RemoveQueued(core, queued); });
    });
    return true;
}

// A sort or a purge of a newsgroup moves its rows under the selection; the queue's own jobs
// keep its rows where they are shown until the list is refreshed.
bool QueueCommands::RemoveFromQueueAllowed(const std::shared_ptr<Group>& shown) const {
    return shown && (core.IsQueue(shown) || !core.m_background.Busy(shown.get()));
}

bool QueueCommands::MoveToTopInQueue(ListSnapshot selection) {
    if (!core.IsQueue(selection.group) || selection.rows.Empty()) return false;
    core.PostToQueue([&core = core, selection = std::move(selection)] {
        core.MoveToTopInQueue(ReadRows(*selection.group, selection.rows));
    });
    return true;
}

void QueueCommands::ClearQueue() {
    core.PostToQueue([&core = core] { core.ClearQueue(); });
}

void QueueCommands::ClearLog() {
    core.PostToLog([&core = core] { core.ClearLog(); });
}

bool QueueCommands::SetDir(ListSnapshot selection, const std::string& dir) {
    if (!selection.group || selection.rows.Empty()) return false;
    auto group = selection.group;
    core.m_background.Post(group, [&core = core, selection = std::move(selection), dir] {
        if (!dir.empty()) core.EnsureDirectory(dir);
        core.SetDir(*selection.group, ReadRows(*selection.group, selection.rows), dir);
    });
    return true;
}

std::string QueueCommands::DirectoryOf(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}
