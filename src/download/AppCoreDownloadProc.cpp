// AppCore::DownloadThreadProc and DownloadProc: the queue loop of a download slot. It takes the
// queue's first waiting row, downloads it (or runs it, when it is a scan task) and moves it to
// the log, until the queue is empty or the slot is told to stop.
//
// A row stays in the queue while it is downloaded (state 4) and leaves it only once the log
// holds it, so that a crash or a power loss never loses it (MoveToLog).
#include "app/AppCore.h"
#include "download/AttachmentDownload.h"
#include "download/FreeSpace.h"
#include "store/DurableWrites.h"
#include "store/Log.h"

namespace {
constexpr int64_t kPauseAfterFailure = 2000;
constexpr int64_t kPauseBeforeThreadEnd = 200;
}  // namespace

int AppCore::DownloadThreadProc(SlotThreadParam param) {
    DownloadProc(param.slot);
    Wait(param.slot, kPauseBeforeThreadEnd);
    return 0;
}

int AppCore::DownloadProc(int slot) {
    m_slotStop[slot].store(0);
    std::unique_ptr<skstream> connection;
    PartBody body;
    while (m_slotEnabled[slot].load()) {
        m_slotRemaining[slot].value.store(0);
        if (!m_running.load() || m_slotStop[slot].load()) break;
        Attachment row;
        if (!TakeQueueRow(row)) break;
        m_slotRemaining[slot].value.store(row.bytes);
        if (row.state == STATE_SCANTASK)
            RunScanTask(slot, row);
        else
            connection = DownloadRow(slot, row, std::move(connection), body);
    }
    m_logMover.Drain();
    m_slotText[slot].Set("Ready...");
    connection.reset();
    m_slotProgressPos[slot].store(0);
    ui.refreshList();
    m_slotRemaining[slot].value.store(0);
    return 1;
}

bool AppCore::TakeQueueRow(Attachment& row) {
    std::lock_guard guard(m_queueLock);
    if (!m_queue->GetFirstWaiting(&row)) return false;
    m_queue->LoadParts(&row);
    // A row that cannot be marked as taken stays for no one: another slot would take it too.
    if (row.state == STATE_SCANTASK) {
        // A scan task is run, not kept: a scan that finds no free slot queues itself again.
        std::vector<Attachment> taken{row};
        return m_queue->Delete(&taken) == 1;
    }
    row.state = STATE_DOWNLOADING;
    return m_queue->SetState(&row) == 1;
}

void AppCore::RunScanTask(int slot, Attachment& task) {
    m_slotStop[slot].store(0);
    ScanGroup(FindGroup(task.newsgroup), slot);
    task.sortorder = 0;
    m_log->AddAttachment(&task);
    ui.refreshList();
}

void AppCore::SetSourceState(const Attachment& row) {
    if (const auto source = FindGroup(row.newsgroup)) source->SetState(&row);
}

std::unique_ptr<skstream> AppCore::DownloadRow(int slot, Attachment& row, std::unique_ptr<skstream> connection,
                                               PartBody& body) {
    ui.refreshList();
    Log("Download attachment: %s\n", row.Id.c_str());
    if (!m_running.load()) {
        // Stopped before it began: queued again in its place, not logged.
        row.state = STATE_QUEUED;
        m_queue->SetState(&row);
        SetSourceState(row);
        return connection;
    }
    // A row without a folder (its group had none when it was scanned) goes where the group's
    // downloads go now, never into the current or the root folder.
    if (row.dir.empty()) row.dir = GetDownloadDir(row.newsgroup);
    if (DiskAlmostFull(row.dir, row.bytes)) ui.showMessage(MessageKind::Warning, "Disk almost full...");
    row.state = STATE_DOWNLOADING;
    SetSourceState(row);
    EnsureDirectory(row.dir);

    SlotHandle handle = Slot(slot);
    AttachmentDownload download(handle, row, body, PartialFiles(m_queue));
    const AttachmentDownload::Outcome outcome = download.Download(connection);
    const int result = outcome.Done() ? 1 : 0;
    Log("Retval=%d\n", result);
    // Only a stop by the user puts the row back; a part missing everywhere would come back for ever.
    const bool backInQueue = outcome.ending == AttachmentDownload::Ending::Stopped && m_CancelledBackInQueue;
    if (backInQueue) {
        Attachment queued = row;
        queued.state = STATE_QUEUED;
        m_queue->SetState(&queued);
    }
    if (result == 0) {
        m_slotText[slot].Set("Error Downloading Attachment...It's not going to workout...");
        Wait(slot, kPauseAfterFailure);
        connection.reset();
        row.state = STATE_FAILED;
    } else {
        row.state = STATE_DOWNLOADED;
    }
    m_slotStop[slot].store(0);
    if (backInQueue) {
        LogRow(row);  // logged as failed, and waiting in the queue all the same
        SetSourceState(row);
    } else {
        // The slot goes on while the move is synced to the disk.
        m_logMover.Post([this, row] {
            MoveToLog(row);
            SetSourceState(row);
            ui.refreshList();
        });
    }
    if (result == 1 && m_openAfter.Take(row.Id)) {
        m_logMover.Drain();  // opened once it is logged
        OpenAfterDownload(outcome.outputPath, slot);
    }
    return connection;
}

int AppCore::LogRow(const Attachment& row) {
    Attachment logged = row;
    logged.sortorder = 0;
    return m_log->AddAttachment(&logged);
}

// The queue and the log are two database files, and SQLite makes a transaction over two WAL
// files atomic for each file only, not for both. So the move is made of three commits in an
// order that a restart can finish (ResumeQueue), each of the first two synced to the disk before
// the next file is written:
//   1. the queue row takes its final state (5 or 6): from here the queue holds the finished row,
//      and a restart stores it in the log and removes it (a row in state 4 is queued again);
//   2. the log stores the row; an Id it holds already takes the new state (storing twice is
//      harmless);
//   3. the queue row goes, with its parts and its partial-file entry.
// Cut anywhere, by a crash or a power loss, the move is either undone (state 4: downloaded
// again) or finished at the next start, never half done. When the log cannot store the row, it
// stays in the queue, finished, for the next start to move.
void AppCore::MoveToLog(const Attachment& row) {
    if (auto queue = m_queue->Database()) {
        DurableWrites synced(*queue);
        m_queue->SetState(&row);
    }
    auto log = m_log->Database();
    if (!log) return;
    {
        DurableWrites synced(*log);
        if (!LogRow(row)) return;
    }
    std::vector<Attachment> moved{row};
    m_queue->Delete(&moved);
}

void AppCore::ResumeQueue() {
    for (const int32_t finished : {STATE_DOWNLOADED, STATE_FAILED}) {
        for (Attachment& row : m_queue->GetByState(finished)) {
            Log("Finishing the move to the log: %s\n", row.Id.c_str());
            m_queue->LoadParts(&row);
            MoveToLog(row);
            SetSourceState(row);
        }
    }
    for (Attachment& row : m_queue->GetByState(STATE_DOWNLOADING)) {
        Log("Queued again after an interrupted download: %s\n", row.Id.c_str());
        row.state = STATE_QUEUED;
        m_queue->SetState(&row);
        SetSourceState(row);
    }
}
