#pragma once
// What the slots' work runs on, built and wired to each other as the hub (AppCore) wires them,
// for the tests of that work without the hub: the settings, the run state, a recording window,
// the queue and the log, and the drivers (download directories, the group scan, the queue's rows
// and edits, the download threads). A download's scan task runs the scan on its slot; Grab And
// Open's last step belongs to the hub: a test that needs it sets openAfterDownload.
//
// The test owns the data folder, which outlives this. Nothing here opens a database: a test opens
// the queue and the log (OpenQueueAndLog) when it needs them.
#include <functional>
#include <memory>
#include <string>

#include "download/DownloadThreads.h"
#include "download/QueueEdits.h"
#include "download/QueueRows.h"
#include "scan/GroupScan.h"
#include "slots/DownloadDirectories.h"
#include "slots/ListSelection.h"
#include "slots/RunState.h"
#include "slots/SettingsAndRunState.h"
#include "slots/SlotHandle.h"
#include "store/Group.h"
#include "store/OptionValues.h"
#include "support/RecordingUiPort.h"

class SlotWork {
public:
    SlotWork();
    // Stops and joins every slot thread and the watcher before the drivers go.
    ~SlotWork();
    SlotWork(const SlotWork&) = delete;
    SlotWork& operator=(const SlotWork&) = delete;

    // Opens the queue's and the log's databases. 1 when both are open.
    int OpenQueueAndLog();
    // A handle on the work of one slot (0 to kSlotCount - 1).
    SlotHandle Slot(int slot) { return SlotHandle(run, options, ui, slot); }
    // Puts the selected rows into the queue and starts the download threads, as a grab does.
    void StartDownload(ListSelection selection, bool open);

    RecordingUiPort ui;
    SettingsAndRunState state{[this] { ui.slotsChanged(); }};
    OptionValues& options = state;
    RunState& run = state;
    std::shared_ptr<Group> queue = Group::MakeReserved("queue");
    std::shared_ptr<Group> log = Group::MakeReserved("log");
    DownloadDirectories directories{options, ui, run.m_dirLock};
    GroupScan scan{run, options, ui, directories, *queue};
    QueueRows rows{queue, log, run.m_queueLock, directories, ui};
    QueueEdits edits{queue, log, run.m_queueLock, directories};
    // Runs on a slot's thread for a file downloaded with Grab And Open; set before any slot runs.
    std::function<void(const std::string& path, SlotHandle& slot)> openAfterDownload;
    DownloadThreads downloads;
};
