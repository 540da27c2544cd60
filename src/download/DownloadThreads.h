#pragma once
// The download threads: a grab sets the run going and starts a download thread, which runs the
// queue loop (QueueLoop), on every enabled idle slot, then the watcher; a slot busy with other
// work (a scan) runs the queue loop once that work is over.
//
// The hub owns one; any thread may start threads. Each thread makes its slot's handle and runs
// the loop on it.
#include <functional>

#include "download/QueueLoop.h"
#include "download/QueueRows.h"
#include "slots/DownloadDirectories.h"
#include "slots/RunState.h"
#include "slots/SlotThreadParam.h"
#include "store/OptionValues.h"
#include "uiport/UiPort.h"

class DownloadThreads {
public:
    DownloadThreads(RunState& run, const OptionValues& options, UiPort& ui, QueueRows& rows,
                    DownloadDirectories& directories, QueueLoop::Hooks hooks);

    // Sets the run going (unless the program is closing): the running flag and the statistics'
    // start, every slot's stop request cleared, a download thread on every enabled idle slot,
    // and the watcher. An enabled busy slot runs the queue loop once its work is over.
    void StartAll();
    // A download thread on the slot, when it is enabled and idle. True when one started.
    bool Start(int slot);
    // A download thread: the queue loop, then a short pause before the slot is free. Returns 0.
    int ThreadProc(SlotThreadParam param);
    // The queue loop of the slot, on the calling thread (QueueLoop::Run). Returns 1.
    int RunQueue(int slot);

private:
    // Start, or, when the enabled slot is busy, the queue loop on its thread once its work is
    // over (SlotThreads::StartOrFollow). True when a thread started.
    bool StartOrFollow(int slot);
    // The slot is in range and enabled.
    bool MayRun(int slot) const;
    // What a download thread on the slot runs (ThreadProc).
    std::function<void()> ThreadWork(int slot);

    RunState& run;
    const OptionValues& options;
    UiPort& ui;
    QueueRows& rows;
    DownloadDirectories& directories;
    const QueueLoop::Hooks hooks;
};
