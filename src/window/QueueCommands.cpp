#include "window/QueueCommands.h"

#include "app/AppCore.h"

QueueCommands::QueueCommands(AppCore& appCore) : core(appCore) {}

bool QueueCommands::RemoveFromQueue(ListSnapshot selection) {
    if (selection.group != core.m_queue || selection.rows.Empty()) return false;
    core.m_background.Post(core.m_queue, [&core = core, selection = std::move(selection)] {
        const QueueEdits::Removal removal = core.RemoveFromQueue(ReadRows(*selection.group, selection.rows));
        if (removal.inHand > 0) core.ui.setStatusText(kInHandStay);
    });
    return true;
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
