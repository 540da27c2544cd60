// AppCore::DownloadThreadProc and DownloadProc: the queue loop of a download slot. It takes the
// queue's first row, downloads it (or runs it, when it is a scan task) and logs it, until the
// queue is empty or the slot is told to stop.
#include "app/AppCore.h"
#include "download/AttachmentDownload.h"
#include "download/FreeSpace.h"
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
    m_slotText[slot].Set("Ready...");
    connection.reset();
    m_slotProgressPos[slot].store(0);
    ui.refreshList();
    m_slotRemaining[slot].value.store(0);
    return 1;
}

bool AppCore::TakeQueueRow(Attachment& row) {
    std::lock_guard guard(m_queueLock);
    if (!m_queue->GetAt(0, &row, Group::CacheUse::Bypass)) return false;
    m_queue->LoadParts(&row);
    if (m_queue->IsOpen()) {
        std::vector<Attachment> taken{row};
        m_queue->Delete(&taken);
    }
    return true;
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
        // Stopped before it began: back into the queue, not logged.
        row.state = STATE_QUEUED;
        Attachment queued = row;
        m_queue->AddAttachment(&queued);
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

    AttachmentDownload download(*this, slot, row, body);
    int result = 0;
    connection = download.Download(std::move(connection), result);
    Log("Retval=%d\n", result);
    // Only a stop by the user puts the row back; a part missing everywhere would come back for ever.
    if (download.GetEnding() == AttachmentDownload::Ending::Stopped && m_CancelledBackInQueue) {
        Attachment queued = row;
        queued.state = STATE_QUEUED;
        m_queue->AddAttachment(&queued);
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
    LogRow(row);
    SetSourceState(row);
    if (result == 1 && m_openAfter.Take(row.Id)) OpenAfterDownload(download.OutputPath(), slot);
    return connection;
}

void AppCore::LogRow(const Attachment& row) {
    Attachment logged = row;
    logged.sortorder = 0;
    m_log->AddAttachment(&logged);
}
