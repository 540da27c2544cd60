#include "download/QueueRows.h"

#include "store/DurableWrites.h"
#include "store/Log.h"

namespace {
bool IsLog(const Group& group) { return group.reserved && group.Name() == "log"; }
}  // namespace

QueueRows::QueueRows(std::shared_ptr<Group> queueGroup, std::shared_ptr<Group> logGroup, std::mutex& lock,
                     DownloadDirectories& dirs, UiPort& port)
    : queue(std::move(queueGroup)), log(std::move(logGroup)), queueLock(lock), directories(dirs), ui(port) {}

void QueueRows::Enqueue(ListSelection selection, bool open, OpenAfterSet& openAfter) {
    if (!selection.group || selection.rows.empty()) return;
    Group& shown = *selection.group;
    std::vector<Attachment>& rows = selection.rows;
    // The list grows while it is walked: a parent brings its children.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].state == STATE_MULTIGROUP) {
            const Attachment parent = rows[i];
            shown.SetExpanded(&parent, 1, &rows);
            continue;
        }
        Attachment row = rows[i];
        // A scan task is not a download: grabbing it would only log it as a file.
        if (row.state == STATE_SCANTASK) continue;
        if (open) openAfter.Add(row.Id);
        // A row already queued or on its way stays as it is, unless it is taken from the log.
        if (!IsLog(shown) && (row.state == STATE_QUEUED || row.state == STATE_DOWNLOADING)) continue;
        row.state = STATE_QUEUED;
        shown.LoadParts(&row);
        row.sortorder = 0;
        // A row the queue did not store keeps its state, so that it can be grabbed again.
        if (!queue->AddAttachment(&row)) {
            Log("Not queued: %s\n", row.Id.c_str());
            continue;
        }
        if (open) queue->MoveToTop(&row);
        shown.SetState(&row);
    }
    ui.refreshList();
}

// The queue's database lock is held from the read to the mark, so a removal of queue rows
// (Remove From Queue, Clear Queue, Find's Remove), which checks each row's state under that
// lock, can never delete a row between the moment a slot reads it and the moment it is marked
// as taken.
bool QueueRows::Take(Attachment& row) {
    std::lock_guard guard(queueLock);
    const auto database = queue->Database();
    if (!database) return false;
    std::lock_guard held(database->lock);
    if (!queue->GetFirstWaiting(&row)) return false;
    queue->LoadParts(&row);
    // A row that cannot be marked as taken stays for no one: another slot would take it too.
    if (row.state == STATE_SCANTASK) {
        // A scan task is run, not kept: a scan that finds no free slot queues itself again.
        std::vector<Attachment> taken{row};
        return queue->Delete(&taken) == 1;
    }
    row.state = STATE_DOWNLOADING;
    return queue->SetState(&row) == 1;
}

void QueueRows::Requeue(const Attachment& row) {
    Attachment queued = row;
    queued.state = STATE_QUEUED;
    queue->SetState(&queued);
}

void QueueRows::SetSourceState(const Attachment& row) {
    if (const auto source = directories.FindGroup(row.newsgroup)) source->SetState(&row);
}

int QueueRows::LogRow(const Attachment& row) {
    Attachment logged = row;
    logged.sortorder = 0;
    return log->AddAttachment(&logged);
}

void QueueRows::PostMoveToLog(const Attachment& row) {
    mover.Post([this, row] {
        MoveToLog(row);
        SetSourceState(row);
        ui.refreshList();
    });
}

// The queue and the log are two database files, and SQLite makes a transaction over two WAL
// files atomic for each file only, not for both. So the move is made of three commits in an
// order that a restart can finish (Resume), each of the first two synced to the disk before the
// next file is written:
//   1. the queue row takes its final state (5 or 6): from here the queue holds the finished row,
//      and a restart stores it in the log and removes it (a row in state 4 is queued again);
//   2. the log stores the row; an Id it holds already takes the new state (storing twice is
//      harmless);
//   3. the queue row goes, with its parts and its partial-file entry.
// Cut anywhere, by a crash or a power loss, the move is either undone (state 4: downloaded
// again) or finished at the next start, never half done. When the log cannot store the row, it
// stays in the queue, finished, for the next start to move.
void QueueRows::MoveToLog(const Attachment& row) {
    if (auto database = queue->Database()) {
        DurableWrites synced(*database);
        queue->SetState(&row);
    }
    auto logDatabase = log->Database();
    if (!logDatabase) return;
    {
        DurableWrites synced(*logDatabase);
        if (!LogRow(row)) return;
    }
    std::vector<Attachment> moved{row};
    queue->Delete(&moved);
}

void QueueRows::Resume() {
    for (const int32_t finished : {STATE_DOWNLOADED, STATE_FAILED}) {
        for (Attachment& row : queue->GetByState(finished)) {
            Log("Finishing the move to the log: %s\n", row.Id.c_str());
            queue->LoadParts(&row);
            MoveToLog(row);
            SetSourceState(row);
        }
    }
    for (Attachment& row : queue->GetByState(STATE_DOWNLOADING)) {
        Log("Queued again after an interrupted download: %s\n", row.Id.c_str());
        row.state = STATE_QUEUED;
        queue->SetState(&row);
        SetSourceState(row);
    }
}
