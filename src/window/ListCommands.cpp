/*
 * Turns the article list's commands into jobs posted to background work, keyed by the shown group.
 * Each command takes a ListSnapshot by value and moves it into its job, so the rows are read as
 * they stand when the job runs. Most commands first refuse through SelectionMoving while the group
 * is busy, returning false. ReadSelected, used inside the jobs, picks rows by Id when Ids are
 * known and by row number otherwise. Results reach the user through the log and the UiPort.
 */
#include "window/ListCommands.h"

#include <utility>

#include "app/BackgroundWork.h"
#include "nzb/NzbExport.h"
#include "store/Group.h"
#include "store/Log.h"
#include "uiport/UiPort.h"
#include "window/SubjectTexts.h"

std::vector<Attachment> ReadSelected(const ListSnapshot& selection) {
    if (!selection.group) return {};
    // Without Ids the rows are read by position. With Ids, a row GetById cannot find is skipped,
    // so the result may be shorter than the selection.
    if (selection.ids.empty()) return ReadRows(*selection.group, selection.rows);
    std::vector<Attachment> rows;
    rows.reserve(selection.ids.size());
    for (const std::string& id : selection.ids) {
        Attachment row;
        if (selection.group->GetById(id, &row)) rows.push_back(std::move(row));
    }
    return rows;
}

ListCommands::ListCommands(ListContext listContext) : context(std::move(listContext)) {}

bool ListCommands::SelectionMoving(const std::shared_ptr<Group>& shown) const {
    // A null shown group counts as not moving.
    return shown && context.background.Busy(shown.get());
}

bool ListCommands::Grab(ListSnapshot selection, bool open, bool enqueueOnly) {
    if (SelectionMoving(selection.group)) return false;
    // The group is copied before the snapshot is moved into the job, since Post needs it after the
    // move.
    auto group = selection.group;
    // enqueueOnly picks the enqueue function over startDownload. The chosen function and the
    // snapshot are captured by value, and rows are read only when the job runs.
    context.background.Post(group, [grab = enqueueOnly ? context.enqueue : context.startDownload,
                                      selection = std::move(selection), open] {
        grab(ListSelection{selection.group, ReadSelected(selection)}, open);
    });
    return true;
}

bool ListCommands::QueueHoldsRows() const { return context.queueHoldsRows(); }

// Without the focus the queue's rows decide, and a queue that background work holds (an NZB
// import, a removal) cannot be counted until it is free.
ListCommands::GrabStart ListCommands::GrabNow(ListSnapshot selection, bool listHasFocus) {
    // Example: without the list's focus and with the queue held by background work, Busy is
    // returned before the queue is counted. With the focus, the queue is neither checked nor
    // counted.
    if (SelectionMoving(selection.group) || (!listHasFocus && context.queueBusy()))
        return GrabStart::Busy;
    if (!listHasFocus && !QueueHoldsRows()) return GrabStart::NothingToGrab;
    // Grab's result goes unchecked because SelectionMoving was already tested above.
    Grab(std::move(selection), false);
    return GrabStart::Started;
}

bool ListCommands::RemoveFromList(ListSnapshot selection) {
    if (!selection.group || selection.rows.Empty() || SelectionMoving(selection.group)) return false;
    auto group = selection.group;
    context.background.Post(group, [selection = std::move(selection)] {
        // Without Ids, rows are deleted by runs of positions. With Ids they are deleted by Id, so
        // rows that moved since the snapshot are still the ones deleted.
        if (selection.ids.empty())
            selection.group->DeleteListed(selection.rows.Runs());
        else
            selection.group->DeleteByIds(selection.ids);
    });
    return true;
}

bool ListCommands::ExpandAll(const std::shared_ptr<Group>& shown, bool expand) {
    // A reserved group is refused, and this command makes no SelectionMoving check.
    if (!shown || shown->reserved) return false;
    context.background.Post(shown, [shown, expand] { shown->SetAllExpanded(expand ? 1 : 0); });
    return true;
}

bool ListCommands::ExpandSelected(ListSnapshot selection, bool expand) {
    if (!selection.group || selection.rows.Empty() || SelectionMoving(selection.group)) return false;
    auto group = selection.group;
    context.background.Post(group, [selection = std::move(selection), expand] {
        const std::vector<Attachment> rows = ReadSelected(selection);
        // SetExpanded gets 1 or 0 for every row read, starting from the last.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) selection.group->SetExpanded(&*row, expand ? 1 : 0);
    });
    return true;
}

void ListCommands::Sort(const std::shared_ptr<Group>& group, const std::string& column) {
    if (!group) return;
    context.background.Post(group, [group, column] { group->Sort(column); });
}

bool ListCommands::SaveAsNzb(ListSnapshot selection, const std::string& path) {
    if (!selection.group || selection.rows.Empty() || SelectionMoving(selection.group)) return false;
    auto group = selection.group;
    context.background.Post(group, [&ui = context.ui, selection = std::move(selection), path] {
        std::string error;
        const std::vector<Attachment> rows = ReadSelected(selection);
        // Save reports failure through its return value and error. The detail goes to the log, and
        // the user sees only NzbExport::kWriteError.
        if (NzbExport::Save(*selection.group, rows, path, error)) {
            Log("NZB file written: %s\n", path.c_str());
            return;
        }
        Log("NZB file not written: %s\n", error.c_str());
        ui.showMessage(MessageKind::Error, NzbExport::kWriteError);
    });
    return true;
}

bool ListCommands::CopySubjects(ListSnapshot selection) {
    if (!selection.group || selection.rows.Empty() || SelectionMoving(selection.group)) return false;
    auto group = selection.group;
    context.background.Post(group, [&ui = context.ui, selection = std::move(selection)] {
        // Each selected row number is logged run by run before the subjects are read and joined.
        for (const ListRun& run : selection.rows.Runs())
            for (int64_t row = run.first; row < run.first + run.count; ++row) LogSelectedRow(row);
        const std::string text = JoinSubjects(ReadSelected(selection));
        if (!text.empty()) ui.copyToClipboard(text);
    });
    return true;
}

void ListCommands::LogSelectedRow(int64_t row) { Log("Item %lld was selected!\n", static_cast<long long>(row)); }
