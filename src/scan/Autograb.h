#pragma once
// Autograb All: scans every subscribed newsgroup in turn and, once a group's scan has ended,
// grabs every row its list shows, then waits for every slot thread before it goes on to the next
// group. With AutoScanOnly it only starts the scans, one group every two seconds (a scan that
// finds every slot busy waits in the queue as a scan task). It runs unattended on a thread of its
// own: missing download directories are made without asking while it runs, and the window is
// only told what to show (the group being scanned, then its rows selected); it never waits for
// the window.
//
// The hub owns one. Start, WaitEnded and Join: any thread but Autograb's own. Stop
// (RunState::StopAll) ends a run: every pause and wait wakes, and it grabs nothing more.
// RunState::m_autograbRunning is 1 from Start to the thread's last act.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "scan/GroupScan.h"
#include "slots/DownloadDirectories.h"
#include "slots/ListSelection.h"
#include "slots/RunState.h"
#include "store/Group.h"
#include "store/OptionValues.h"
#include "threads/WorkerThread.h"
#include "uiport/UiPort.h"

class Autograb {
public:
    // The pauses of a run, in milliseconds: after a scan starts, then before the rows are
    // read, before they are grabbed and before the wait for the slot threads.
    static constexpr int64_t kAfterScanStartMs = 2000;
    static constexpr int64_t kStepMs = 1000;

    // `startDownload` grabs a selection (AppCore::StartDownload without opening the files).
    Autograb(RunState& run, const OptionValues& options, UiPort& ui, DownloadDirectories& directories,
             GroupScan& scan, std::function<void(ListSelection)> startDownload);
    // Joins the thread: stop the run first.
    ~Autograb();
    Autograb(const Autograb&) = delete;
    Autograb& operator=(const Autograb&) = delete;

    // Starts a run over `groups` (the subscribed groups, in list order) on Autograb's thread.
    // False, and nothing started, while a run goes on.
    bool Start(std::vector<std::shared_ptr<Group>> groups);
    // Waits at most `limit` for the run's end. True when no run goes on.
    bool WaitEnded(std::chrono::milliseconds limit);
    // Waits for the run's end and joins its thread. Stop it first, or it runs to its end.
    void Join();

    // The run itself, on the calling thread (Autograb's thread): sets the run going
    // (m_running 1, which it stays after a normal end) and works through the groups. Returns 0.
    int Run(const std::vector<std::shared_ptr<Group>>& groups);

    // The step after a grab (the shutdown when finished), run on Autograb's thread once a run
    // that grabbed rows has ended unstopped, with m_autograbRunning already 0. While a run goes
    // on, the grabs' own watchers find work running and leave the computer on; this is the one
    // step after Autograb's last grab. Set once, before any start.
    void SetAfterLastGrab(std::function<void()> step) { afterLastGrab = std::move(step); }

private:
    // One group: scan, then (unless AutoScanOnly) show it, read what it lists once the scan has
    // ended, grab that and wait for every slot thread.
    // True when it grabbed rows.
    bool ScanAndGrab(const std::shared_ptr<Group>& group);
    // Waits until the scan has ended: its threads, or, when it waits in the queue as a scan
    // task, every slot thread (one of them runs the task and the threads it starts).
    void WaitForScan(const ScanStart& started);
    void Finish();

    RunState& run;
    const OptionValues& options;
    UiPort& ui;
    DownloadDirectories& directories;
    GroupScan& scan;
    const std::function<void(ListSelection)> startDownload;
    std::function<void()> afterLastGrab;
    bool grabbed = false;  // Autograb's thread: the run grabbed rows

    std::mutex lock;  // a leaf lock: guards the end of a run
    std::condition_variable ended;
    WorkerThread thread;
};
