// AppCore::EnqueueSelection, StartDownload and the start of the download threads: a grab puts
// the selected rows into the queue and sets every enabled idle slot to work on it.
#include "app/AppCore.h"
#include "store/Log.h"

namespace {
bool IsLog(const Group& group) { return group.reserved && group.Name() == "log"; }
}  // namespace

void AppCore::EnqueueSelection(ListSelection selection, bool open) {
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
        if (open) m_openAfter.Add(row.Id);
        // A row already queued or on its way stays as it is, unless it is taken from the log.
        if (!IsLog(shown) && (row.state == STATE_QUEUED || row.state == STATE_DOWNLOADING)) continue;
        row.state = STATE_QUEUED;
        shown.LoadParts(&row);
        row.sortorder = 0;
        // A row the queue did not store keeps its state, so that it can be grabbed again.
        if (!m_queue->AddAttachment(&row)) {
            Log("Not queued: %s\n", row.Id.c_str());
            continue;
        }
        if (open) m_queue->MoveToTop(&row);
        shown.SetState(&row);
    }
    ui.refreshList();
}

void AppCore::StartDownload(ListSelection selection, bool open) {
    EnqueueSelection(std::move(selection), open);
    StartDownloadThreads();
}

void AppCore::StartDownloadThreads() {
    if (!BeginRun()) return;
    m_lastTick.store(TickCount());
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_slotStop[slot].store(0);
        StartDownloadThread(slot);
    }
    m_watchThread.StartWatching(m_slotThreads);
}

bool AppCore::StartDownloadThread(int slot) {
    if (slot < 0 || slot >= kSlotCount || !m_slotEnabled[slot].load()) return false;
    SlotThreadParam param;
    param.slot = slot;
    return m_slotThreads.Start(slot, [this, param] { DownloadThreadProc(param); });
}
