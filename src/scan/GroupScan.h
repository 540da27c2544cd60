#pragma once
// A scan of one newsgroup on every enabled idle slot: the start prepares the group (its "new"
// marks, its last-scanned time, the retention purge, the resume point, the header filter) and
// starts a scan thread on each free slot; the threads share one list of the active servers and
// take its indexes one at a time, scanning each server (ServerScan). With no free slot the scan
// waits in the queue as a scan task, which a download slot runs later.
//
// The hub owns one; what it reads lives in the hub and outlives it. Start runs on any thread
// (the UI thread for the command, a download thread for a scan task, Autograb); ThreadProc is a
// scan thread.
#include <memory>
#include <vector>

#include "slots/DownloadDirectories.h"
#include "slots/RunState.h"
#include "slots/SlotThreadParam.h"
#include "store/Group.h"
#include "store/OptionValues.h"
#include "uiport/UiPort.h"

// What a scan start began: holds on the scan threads it started, for a caller that waits for the
// scan's end (Autograb), and whether the scan waits in the queue as a scan task instead.
struct ScanStart {
    std::vector<SlotThreads::Handle> threads;
    bool queued = false;
};

class GroupScan {
public:
    // `queue` takes the scan tasks.
    GroupScan(RunState& run, const OptionValues& options, UiPort& ui, DownloadDirectories& directories, Group& queue);

    // Scans the group for new headers on every active server: clears its "new" marks, purges
    // headers older than RetentionDays, reads the resume point, prepares the header filter and
    // starts ThreadProc on every enabled idle slot, then the watcher. With no free slot the scan
    // becomes a scan task at the top of the queue, unless `callerSlot` names the slot of the
    // download thread running that task: the scan then runs there, on this thread. May ask about
    // the download directory. Null does nothing, and a group whose database does not open is
    // not scanned (the status bar says so).
    ScanStart Start(const std::shared_ptr<Group>& group, int callerSlot = -1);

    // A scan thread: takes server indexes from param.servers until none is left (or the run
    // stops, or the slot is disabled) and scans each; when the group's database does not open,
    // it scans nothing and its slot text says so. Returns 0.
    int ThreadProc(SlotThreadParam param);

private:
    bool AnySlotEnabled() const;

    RunState& run;
    const OptionValues& options;
    UiPort& ui;
    DownloadDirectories& directories;
    Group& queue;
};
