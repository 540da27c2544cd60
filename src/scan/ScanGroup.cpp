// AppCore::ScanGroup: prepares a group for a scan and starts a scan thread on every enabled
// idle slot; with no free slot the scan waits in the queue as a scan task.
#include <ctime>

#include "app/AppCore.h"
#include "scan/HeaderFilter.h"
#include "scan/Retention.h"
#include "scan/ScanServerList.h"
#include "store/Log.h"
#include "store/SqlStatement.h"

namespace {
bool AnySlotEnabled(const AppCore& core) {
    for (const auto& enabled : core.m_slotEnabled)
        if (enabled.load()) return true;
    return false;
}

// Every row shown as new before this scan is shown as old from now on.
void ClearNewMarks(Group& group) {
    const auto database = group.Database();
    if (!database) return;
    {
        SqlStatement clear(*database);
        if (clear.Prepare("UPDATE attachments SET isnew=0 WHERE isnew=1")) clear.StepChanges();
    }
    std::lock_guard guard(group.cacheLock);
    group.rowCache.clear();
}

// A queue row that asks for the scan of the group it names; the queue loop runs it.
void QueueScanTask(Group& queue, const std::string& groupName, int64_t now) {
    Attachment task;
    task.state = STATE_SCANTASK;
    task.filename = groupName;
    task.Id = groupName;
    task.newsgroup = groupName;
    task.date = now;
    queue.AddAttachment(&task);
    queue.MoveToTop(&task);
}
}  // namespace

void AppCore::ScanGroup(const std::shared_ptr<Group>& group, int callerSlot) {
    if (!group) return;
    ui.setStatusText("Preparing scan...");
    if (!group->Open()) {  // Open has said why; nothing is fetched that could not be stored
        ui.setStatusText("Cannot open the database of " + group->Name());
        return;
    }
    if (!BeginRun()) return;  // the program is closing
    if (!AnySlotEnabled(*this)) ui.showMessage(MessageKind::Error, "No threads enabled.");
    m_lastTick.store(TickCount());

    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    ClearNewMarks(*group);
    group->lastscanned = now;
    if (m_RetentionDays > 0) group->DeleteOlderThan(RetentionLimit(now, m_RetentionDays));
    group->GetMaxArticleId();  // the resume point of a server the group keeps none for
    ui.refreshList();
    EnsureDirectory(group->DownloadDir());  // a refusal matters only when downloading

    // One filter for all threads: a bad expression is reported once and ends the scan here.
    auto filter = std::make_shared<HeaderFilter>();
    if (!filter->Prepare(*this)) {
        ui.setStatusText("Ready...");
        return;
    }

    SlotThreadParam param;
    param.flag = 1;
    param.group = group;
    param.servers = std::make_shared<ScanServerList>(m_scanServerLock, Servers()->size());
    param.filter = filter;
    bool started = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!m_slotEnabled[slot].load() || m_slotThreads.IsBusy(slot)) continue;
        param.slot = slot;
        m_slotStop[slot].store(0);
        if (m_slotThreads.Start(slot, [this, param] { ScanThreadProc(param); })) started = true;
    }
    if (!started) {
        // A scan task taken by a download thread runs on that thread's slot rather than going
        // back into the queue, where the same thread would take it again at once.
        if (callerSlot >= 0 && callerSlot < kSlotCount && m_slotEnabled[callerSlot].load()) {
            param.slot = callerSlot;
            ScanThreadProc(param);
        } else {
            const std::string name = group->Name();
            QueueScanTask(*m_queue, name, now);
            Log("No free slot: the scan of %s waits in the queue\n", name.c_str());
        }
    }
    ui.setStatusText("Ready...");
    m_watchThread.StartWatching(m_slotThreads);
}
