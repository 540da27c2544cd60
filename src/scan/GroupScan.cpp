#include "scan/GroupScan.h"

#include <ctime>
#include <optional>

#include "scan/HeaderFilter.h"
#include "scan/Retention.h"
#include "scan/ScanServerList.h"
#include "scan/ServerScan.h"
#include "slots/SlotHandle.h"
#include "store/Log.h"
#include "store/SqlStatement.h"

namespace {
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

GroupScan::GroupScan(RunState& runState, const OptionValues& optionValues, UiPort& port, DownloadDirectories& dirs,
                     Group& queueGroup)
    : run(runState), options(optionValues), ui(port), directories(dirs), queue(queueGroup) {}

bool GroupScan::AnySlotEnabled() const {
    for (const auto& enabled : run.m_slotEnabled)
        if (enabled.load()) return true;
    return false;
}

ScanStart GroupScan::Start(const std::shared_ptr<Group>& group, int callerSlot) {
    ScanStart started;
    if (!group) return started;
    ui.setStatusText("Preparing scan...");
    if (!group->Open()) {  // Open has said why; nothing is fetched that could not be stored
        ui.setStatusText("Cannot open the database of " + group->Name());
        return started;
    }
    if (!run.BeginRun()) return started;  // the program is closing
    if (!AnySlotEnabled()) ui.showMessage(MessageKind::Error, "No threads enabled.");
    run.m_lastTick.store(TickCount());

    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    ClearNewMarks(*group);
    group->lastscanned = now;
    if (options.m_RetentionDays > 0) group->DeleteOlderThan(RetentionLimit(now, options.m_RetentionDays));
    group->GetMaxArticleId();  // the resume point of a server the group keeps none for
    ui.refreshList();
    directories.EnsureDirectory(group->DownloadDir());  // a refusal matters only when downloading

    // One filter for all threads: a bad expression is reported once and ends the scan here.
    auto filter = std::make_shared<HeaderFilter>();
    if (!filter->Prepare(options)) {
        ui.setStatusText("Ready...");
        return started;
    }

    SlotThreadParam param;
    param.flag = 1;
    param.group = group;
    param.servers = std::make_shared<ScanServerList>(run.m_scanServerLock, options.Servers()->size());
    param.filter = filter;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!run.m_slotEnabled[slot].load() || run.m_slotThreads.IsBusy(slot)) continue;
        param.slot = slot;
        run.m_slotStop[slot].store(0);
        SlotThreads::Handle thread;
        if (run.m_slotThreads.Start(slot, [this, param] { ThreadProc(param); }, &thread))
            started.threads.push_back(std::move(thread));
    }
    if (started.threads.empty()) {
        // A scan task taken by a download thread runs on that thread's slot rather than going
        // back into the queue, where the same thread would take it again at once.
        if (callerSlot >= 0 && callerSlot < kSlotCount && run.m_slotEnabled[callerSlot].load()) {
            param.slot = callerSlot;
            ThreadProc(param);
        } else {
            const std::string name = group->Name();
            QueueScanTask(queue, name, now);
            started.queued = true;
            Log("No free slot: the scan of %s waits in the queue\n", name.c_str());
        }
    }
    ui.setStatusText("Ready...");
    run.m_watchThread.StartWatching(run.m_slotThreads, WatchThread::Starter::Scan);
    return started;
}

int GroupScan::ThreadProc(SlotThreadParam param) {
    SlotHandle slot(run, options, ui, param.slot);
    Group& group = *param.group;
    if (!group.Open()) {
        slot.Status().Set("Cannot open the database of " + group.Name());
        Log("Scanproc%d: the group's database does not open\n", param.slot);
        return 0;
    }
    while (slot.Running() && slot.Enabled()) {
        const std::optional<int> server = param.servers->Take();
        if (!server) break;
        slot.SetServerIndex(*server);
        ServerScan(slot, group, *param.filter).Run();
        Log("Current newsserver scanned\n");
    }
    group.Commit();
    slot.Status().Set("Ready...");
    slot.ClearStop();
    ui.refreshList();
    Log("Scanproc%d finished\n", param.slot);
    return 0;
}
