#pragma once
// The commands that act on the rows selected in the article list: Grab, Grab And Open, Enqueue
// Only, Remove From List, Expand and Collapse (all, or the selected parents), sorting by a
// heading and Save Selection as NZB file. Each takes the list's selection as it is when the
// command is given (the shown group, the selected rows and, for a selection the list keeps on
// its rows, their Ids) and does its work as background work, which reads the rows by Id, or
// with one paged query per run of selected rows, and ends with a list refresh; the group is
// busy meanwhile (see ArticleListModel).
//
// UI thread (the work itself runs on the hub's background worker).
#include <memory>
#include <string>
#include <vector>

#include "window/ListContext.h"
#include "window/RowRuns.h"

class Group;

// The article list's selection when a command is given.
struct ListSnapshot {
    std::shared_ptr<Group> group;  // the shown group; null when none is shown
    RowRuns rows;                  // the selected rows
    // Their Ids in ascending row order, when the list keeps its selection on rows
    // (KeptSelection); empty for a selection kept by row number only (a large one).
    std::vector<std::string> ids{};
};

// The selected rows as the group holds them when this runs, without parts, in the selection's
// row order: by Id when the Ids are known, so that rows which came or went above them since the
// selection was taken (a download leaving the queue) change nothing, and a selected row that
// left is left out; else by row number (ReadRows). Empty without a group. The caller's thread.
std::vector<Attachment> ReadSelected(const ListSnapshot& selection);

class ListCommands {
public:
    explicit ListCommands(ListContext context);

    // Background work for the shown group waits or runs. A selection holds row positions, and
    // such work (a sort, Expand All, a scan's purge) moves the rows: a job queued after it would
    // find other rows at those positions. So every command on the selection is refused (returns
    // false and does nothing) meanwhile, and the window disables them.
    bool SelectionMoving(const std::shared_ptr<Group>& shown) const;

    // Queues the selected rows (a parent brings its files) and, unless `enqueueOnly`, starts the
    // download threads, also when nothing is selected (the queue's rows are then downloaded).
    // With `open` each downloaded file is opened (Grab And Open).
    bool Grab(ListSnapshot selection, bool open, bool enqueueOnly = false);
    // Whether the queue holds rows (counted anew when stale): Grab without the list's focus
    // starts only then.
    bool QueueHoldsRows() const;

    // Grab! as its command or a Grab At gives it: it starts when the article list has the
    // keyboard focus or the queue holds rows, and then queues the selection too (Grab).
    enum class GrabStart {
        Started,
        NothingToGrab,  // neither the focus nor rows in the queue
        Busy,           // background work holds the shown group or the queue: nothing was done
    };
    GrabStart GrabNow(ListSnapshot selection, bool listHasFocus);

    // Deletes the selected rows from the shown group, whatever group it is; a parent takes its
    // files. False when nothing is selected.
    bool RemoveFromList(ListSnapshot selection);
    // After Remove From List the list keeps its selection (on the row that took the removed
    // one's place) when one row was removed, and drops it when several were.
    static bool ClearsSelection(const RowRuns& removed) { return removed.Count() > 1; }

    // Expand all / Collapse all: only for a newsgroup (not the queue or the log). False when
    // nothing is to be done.
    bool ExpandAll(const std::shared_ptr<Group>& shown, bool expand);
    // "+" / "-": the selected parents, from the last to the first; other rows are no parents and
    // stay as they are. False when nothing is selected.
    bool ExpandSelected(ListSnapshot selection, bool expand);

    // Sorts the group by the column (its direction already set, ArticleListModel::BeginSort).
    void Sort(const std::shared_ptr<Group>& group, const std::string& column);

    // Writes the selected rows as an NZB file at `path`; a failure says "Error writing NZB
    // file.". False when nothing is selected.
    bool SaveAsNzb(ListSnapshot selection, const std::string& path);

    // Copy Subjects: the selected rows' subjects joined (JoinSubjects) go to the clipboard
    // through UiPort::copyToClipboard; an empty text leaves the clipboard alone. False when
    // nothing is selected.
    bool CopySubjects(ListSnapshot selection);

    // The log's line for a row a command takes from the selection: "Item N was selected!".
    static void LogSelectedRow(int64_t row);

private:
    ListContext context;
};
