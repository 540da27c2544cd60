#include "window/ListCommands.h"

#include "app/AppCore.h"
#include "nzb/NzbExport.h"
#include "store/Log.h"

ListCommands::ListCommands(AppCore& appCore) : core(appCore) {}

void ListCommands::Grab(ListSnapshot selection, bool open, bool enqueueOnly) {
    auto group = selection.group;
    core.m_background.Post(group, [&core = core, selection = std::move(selection), open, enqueueOnly] {
        ListSelection rows{selection.group, {}};
        if (selection.group) rows.rows = ReadRows(*selection.group, selection.rows);
        if (enqueueOnly)
            core.EnqueueSelection(std::move(rows), open);
        else
            core.StartDownload(std::move(rows), open);
    });
}

bool ListCommands::QueueHoldsRows() const {
    auto& queue = *core.m_queue;
    if (!queue.IsOpen()) return false;
    if (queue.countStale && !core.m_background.Busy(&queue)) queue.Count();
    return queue.visibleCount != 0;
}

bool ListCommands::RemoveFromList(ListSnapshot selection) {
    if (!selection.group || selection.rows.Empty()) return false;
    auto group = selection.group;
    core.m_background.Post(group, [selection = std::move(selection)] { selection.group->DeleteListed(selection.rows.Runs()); });
    return true;
}

bool ListCommands::ExpandAll(const std::shared_ptr<Group>& shown, bool expand) {
    if (!shown || shown->reserved) return false;
    core.m_background.Post(shown, [shown, expand] { shown->SetAllExpanded(expand ? 1 : 0); });
    return true;
}

bool ListCommands::ExpandSelected(ListSnapshot selection, bool expand) {
    if (!selection.group || selection.rows.Empty()) return false;
    auto group = selection.group;
    core.m_background.Post(group, [selection = std::move(selection), expand] {
        const std::vector<Attachment> rows = ReadRows(*selection.group, selection.rows);
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) selection.group->SetExpanded(&*row, expand ? 1 : 0);
    });
    return true;
}

void ListCommands::Sort(const std::shared_ptr<Group>& group, const std::string& column) {
    if (!group) return;
    core.m_background.Post(group, [group, column] { group->Sort(column); });
}

bool ListCommands::SaveAsNzb(ListSnapshot selection, const std::string& path) {
    if (!selection.group || selection.rows.Empty()) return false;
    auto group = selection.group;
    core.m_background.Post(group, [&core = core, selection = std::move(selection), path] {
        std::string error;
        const std::vector<Attachment> rows = ReadRows(*selection.group, selection.rows);
        if (NzbExport::Save(*selection.group, rows, path, error)) {
            Log("NZB file written: %s\n", path.c_str());
            return;
        }
        Log("NZB file not written: %s\n", error.c_str());
        core.ui.showMessage(MessageKind::Error, NzbExport::kWriteError);
    });
    return true;
}
