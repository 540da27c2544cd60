#include "download/QueueLoop.h"

#include "download/DownloadLimits.h"
#include "store/Log.h"

QueueLoop::QueueLoop(SlotHandle& slotHandle, QueueRows& queueRows, DownloadDirectories& dirs, UiPort& port,
                     OpenAfterSet& openAfterSet, const Hooks& loopHooks)
    : slot(slotHandle), rows(queueRows), directories(dirs), ui(port), openAfter(openAfterSet), hooks(loopHooks) {}

int QueueLoop::Run() {
    slot.ClearStop();
    while (slot.Enabled()) {
        slot.SetRemaining(0);
        slot.WaitWhilePaused();  // a paused slot takes no row
        if (slot.StopRequested()) break;
        Attachment row;
        if (!rows.Take(row)) break;
        slot.SetRemaining(row.bytes);
        if (row.state == STATE_SCANTASK)
            RunScanTask(row);
        else
            DownloadRow(row);
    }
    // No task is left: a close from now on has nothing to ask about (it still waits for the
    // moves to the log, which this thread waits for before it ends).
    slot.WorkEnded();
    rows.DrainMoves();
    slot.Status().Set("Ready...");
    connection.reset();
    slot.ClearProgress();
    ui.refreshList();
    slot.SetRemaining(0);
    return 1;
}

// Queued again in its place, not logged; its row in its newsgroup shows it queued.
void QueueLoop::PutBack(Attachment& row) {
    row.state = STATE_QUEUED;
    rows.Requeue(row);
    rows.SetSourceState(row);
}

void QueueLoop::RunScanTask(Attachment& task) {
    slot.ClearStop();
    if (hooks.scanGroup) hooks.scanGroup(directories.FindGroup(task.newsgroup), slot.Slot());
    rows.LogRow(task);
    ui.refreshList();
}

// A row stays in the queue while it is downloaded (state 4) and leaves it only once the log
// holds it, so that a crash or a power loss never loses it (QueueRows::PostMoveToLog).
void QueueLoop::DownloadRow(Attachment& row) {
    ui.refreshList();
    Log("Download attachment: %s\n", row.Id.c_str());
    if (!slot.Running()) return PutBack(row);  // stopped before it began
    // A row without a folder (its group had none when it was scanned) goes where the group's
    // downloads go now, never into the current or the root folder.
    if (row.dir.empty()) row.dir = directories.GetDownloadDir(row.newsgroup);
    if (directories.DiskAlmostFull(row.dir, DownloadLimits::MostBytes(row))) ui.showMessage(MessageKind::Warning, "Disk almost full...");
    row.state = STATE_DOWNLOADING;
    rows.SetSourceState(row);
    directories.EnsureDirectory(row.dir);

    AttachmentDownload download(slot, row, body, rows.Partials());
    const AttachmentDownload::Outcome outcome = download.Download(connection);
    Log("Retval=%d\n", outcome.Done() ? 1 : 0);
    // The program closes without the user's say (a signal, the session's end): the row waits for
    // the next start, which writes the file begun here anew, as after a crash.
    if (outcome.ending == AttachmentDownload::Ending::Stopped && slot.KeepsRowInHand()) return PutBack(row);
    // Only a stop by the user puts the row back; a part missing everywhere would come back for ever.
    const bool backInQueue =
        outcome.ending == AttachmentDownload::Ending::Stopped && slot.Settings().cancelledBackInQueue;
    if (backInQueue) rows.Requeue(row);
    if (!outcome.Done()) {
        slot.Status().Set("Error Downloading Attachment...It's not going to workout...");
        slot.PauseAfterFailure();
        connection.reset();
        row.state = STATE_FAILED;
    } else {
        row.state = STATE_DOWNLOADED;
    }
    slot.ClearStop();
    if (backInQueue) {
        rows.LogRow(row);  // logged as failed, and waiting in the queue all the same
        rows.SetSourceState(row);
    } else {
        rows.PostMoveToLog(row);  // the slot goes on while the move is synced to the disk
    }
    if (outcome.Done() && openAfter.Take(row.Id)) {
        rows.DrainMoves();  // opened once it is logged
        if (hooks.openAfterDownload) hooks.openAfterDownload(outcome.outputPath, slot);
    }
}
