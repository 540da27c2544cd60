#pragma once
// The rows of the download queue on their way: put into the queue by a grab, taken by a slot
// (a row in hand stays in the queue in state 4 until the log holds it), put back, and moved to
// the log when finished, with their rows in their newsgroups following. At start-up it finishes
// what a run cut short left in hand (Resume).
//
// The hub owns one; any thread may call it. Taking a row holds the hub's m_queueLock; every
// other step goes through the groups' own locks. The moves to the log run on a thread of their
// own (LogMover), which ends, with nothing pending, when this object goes.
#include <memory>
#include <mutex>

#include "download/LogMover.h"
#include "slots/DownloadDirectories.h"
#include "slots/ListSelection.h"
#include "slots/OpenAfterSet.h"
#include "store/Group.h"
#include "store/PartialFiles.h"
#include "uiport/UiPort.h"

class QueueRows {
public:
    // `queueLock` is the hub's m_queueLock: taking a row is one step under it.
    QueueRows(std::shared_ptr<Group> queue, std::shared_ptr<Group> log, std::mutex& queueLock,
              DownloadDirectories& directories, UiPort& ui);

    // Puts the selected rows into the queue, in state 3 with their parts: a multigroup parent
    // brings its files instead of itself; rows already queued or being downloaded stay as they
    // are unless they are taken from the log; scan tasks are left alone. With `open`, each row
    // is marked in `openAfter` and moved to the top of the queue. The shown group's rows are
    // marked queued, and the list is refreshed.
    void Enqueue(ListSelection selection, bool open, OpenAfterSet& openAfter);

    // Takes the queue's first waiting row with its parts: a download stays in the queue, in
    // state 4; a scan task leaves it. False when no row waits, or the row could not be marked as
    // taken (another slot would take it too).
    bool Take(Attachment& row);
    // The row's queue entry waits again (state 3) in its place.
    void Requeue(const Attachment& row);
    // The row's state and dir on its row in its newsgroup, when that group is found.
    void SetSourceState(const Attachment& row);
    // Stores the row in the log (at the list's end). 1 when stored.
    int LogRow(const Attachment& row);
    // Moves the finished row (state 5 or 6) from the queue to the log on the mover's thread;
    // its source row follows and the list is refreshed. The caller goes on at once.
    void PostMoveToLog(const Attachment& row);
    // Returns once no move is pending or running.
    void DrainMoves() { mover.Drain(); }

    // The rows a run cut short (killed, crashed, the power gone) left in hand: a finished row
    // still in the queue (state 5 or 6) is moved to the log; a row being downloaded (state 4) is
    // queued again (state 3) in its place, and writes its partial file anew when it is taken.
    // Their source rows follow. At start-up, before any slot runs.
    void Resume();

    // The files that the queue's downloads write (a row's partial file).
    PartialFiles Partials() const { return PartialFiles(queue); }

private:
    // Moves the finished row from the queue to the log, so that a crash or a power loss at any
    // point leaves it either in hand in the queue or finished for Resume.
    void MoveToLog(const Attachment& row);

    std::shared_ptr<Group> queue;
    std::shared_ptr<Group> log;
    std::mutex& queueLock;
    DownloadDirectories& directories;
    UiPort& ui;
    // Declared last: it ends, with nothing pending, before anything it uses goes.
    LogMover mover;
};
