#pragma once
// The commands on the queue and the log: Remove From Queue, Move To Top In Queue, Clear Queue,
// Clear Log and Set Dir. Each takes the article list's selection as it is when the command is
// given and does its work as background work on the group it changes (the hub's QueueEdits);
// the list is refreshed after each job.
//
// UI thread (the work itself runs on the hub's background worker).
#include <memory>
#include <string>

#include "window/ListCommands.h"
#include "window/QueueContext.h"

class QueueCommands {
public:
    // Shown when rows that slots are downloading were selected for removal: they stay.
    static constexpr const char* kInHandStay = "Rows being downloaded stay in the queue: stop their slots first.";

    explicit QueueCommands(QueueContext context);

    // Remove From Queue: the queued rows among the selected ones leave the queue for the log
    // (rows that a slot has in hand stay). Whatever the list shows: selected in a newsgroup, the
    // queued files are found in the queue by their Id (a post's parent row by its files), and
    // rows never queued are passed over. False when no group is shown or nothing is selected.
    bool RemoveFromQueue(ListSnapshot selection);
    // Whether Remove From Queue takes a selection of the list showing `shown`: any group, but a
    // newsgroup only while no background work moves its rows.
    bool RemoveFromQueueAllowed(const std::shared_ptr<Group>& shown) const;
    // With two or more rows removed the list's selection is dropped.
    static bool ClearsSelection(const RowRuns& removed) { return removed.Count() > 1; }
    // Move To Top In Queue: the selected rows go to the top of the queue, the lowest first, so
    // they end in reverse order. Only when the list shows the queue; false otherwise.
    bool MoveToTopInQueue(ListSnapshot selection);
    // Clear Queue: every row no slot has in hand goes; their newsgroup rows are complete or
    // incomplete again.
    void ClearQueue();
    // Clear Log.
    void ClearLog();
    // Set Dir: the selected rows of the shown group get the folder `dir` (made first when it is
    // missing). False when no group is shown or nothing is selected.
    bool SetDir(ListSnapshot selection, const std::string& dir);
    // A chosen folder as a download directory: ending in "/"; empty when none was given.
    static std::string DirectoryOf(const std::string& folder);

private:
    QueueContext context;
};
