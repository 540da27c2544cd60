#include "window/QueueCommands.h"

#include "app/AppCore.h"

QueueCommands::QueueCommands(AppCore& appCore) : core(appCore) {}

// The work runs in the lane of the shown group, whose rows it reads; the queue's own edits are
// locked inside QueueEdits.
bool QueueCommands::RemoveFromQueue(ListSnapshot selection) {
    if (!selection.group || selection.rows.Empty() || !RemoveFromQueueAllowed(selection.group)) return false;
    auto shown = selection.group;
    core.m_background.Post(shown, [&core = core, selection = std::move(selection)] {
        const QueueEdits::Removal removal = core.RemoveFromQueue(ReadRows(*selection.group, selection.rows));
        if (removal.inHand > 0) core.ui.setStatusText(kInHandStay);
    });
    return true;
}

// A sort or a purge of a newsgroup moves its rows under the selection; the queue's own jobs
// keep its rows where they are shown until the list is refreshed.
bool QueueCommands::RemoveFromQueueAllowed(const std::shared_ptr<Group>& shown) const {
    return shown && (shown == core.m_queue || !core.m_background.Busy(shown.get()));
}

bool QueueCommands::MoveToTopInQueue(ListSnapshot selection) {
    if (selection.group != core.m_queue || selection.rows.Empty()) return false;
    core.m_background.Post(core.m_queue, [&core = core, selection = std::move(selection)] {
        core.MoveToTopInQueue(ReadRows(*selection.group, selection.rows));
    });
    return true;
}

void QueueCommands::ClearQueue() {
    core.m_background.Post(core.m_queue, [&core = core] { core.ClearQueue(); });
}

void QueueCommands::ClearLog() {
    core.m_background.Post(core.m_log, [&core = core] { core.ClearLog(); });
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
