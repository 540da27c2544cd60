#pragma once
// The hub of the program, without a display: it owns the run-time state (the settings values and
// servers, the slot table, flags, counters and shared locks, the queue and the log) and the
// classes that do the work, and keeps the design's names for the commands as a thin facade:
// each member below forwards to the class in the folder that does the work. The window
// (CMainFrame) owns one AppCore and calls these; workers reach the window only through `ui`.
//
// The settings values (`settings`) and the run state (`run`) are members, read under their design
// names (core.run.m_running, core.run.m_slotText[i], core.settings.m_BaseDir ...).
// The workers below the hub never see AppCore: a scan pass, a download and the queue loop take
// a SlotHandle (what one slot's work may touch), and the drivers take only the parts of the hub
// they use. A new command goes in its driver's folder, and AppCore gains one forwarding member.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/BackgroundWork.h"
#include "app/CloseSequence.h"
#include "app/FinishingThreads.h"
#include "app/GrabAndOpen.h"
#include "app/ShutdownWhenFinished.h"
#include "app/StoppableWork.h"
#include "download/DownloadThreads.h"
#include "download/QueueEdits.h"
#include "download/QueueRows.h"
#include "download/TransferStatistics.h"
#include "net/skstream.h"
#include "nzb/NzbImport.h"
#include "nzb/PendingImports.h"
#include "scan/Autograb.h"
#include "scan/GroupScan.h"
#include "slots/DownloadDirectories.h"
#include "slots/ListSelection.h"
#include "slots/RunState.h"
#include "slots/SettingsAndRunState.h"
#include "slots/SlotHandle.h"
#include "slots/SlotThreadParam.h"
#include "slots/StatusText.h"
#include "store/Group.h"
#include "store/Groups.h"
#include "store/OptionValues.h"
#include "store/PasswordStore.h"
#include "uiport/UiPort.h"

class AppCore {
    // The settings and the run state, one object; `settings` and `run` name its halves. Declared
    // first: it outlives everything below that reads it.
    SettingsAndRunState state;

public:
    // `passwords` keeps the news servers' passwords; null means the desktop's keyring.
    explicit AppCore(UiPort& ui, std::unique_ptr<PasswordStore> passwords = nullptr);
    // Stops and joins the search, joins the background work, then stops Autograb and every slot
    // thread and joins them, before the queue and the log go.
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Opens the "queue" and "log" databases. 1 when both are open.
    int OpenQueueAndLog();
    // Finishes what a run cut short left in hand in the queue (QueueRows::Resume). At start-up,
    // after OpenQueueAndLog and LoadOptions, before any slot runs; UI thread.
    void ResumeQueue() { rows.Resume(); }
    // Closes every open group database, the queue, the log and the group list. Only once no
    // worker thread runs (closing the window, after the workers have ended).
    void CloseDatabases();

    // True while work runs that holds groups or reads the subscribed groups: a slot thread (scan
    // or download), Autograb, a job of m_background, waiting or running, or a search. Removing or resetting a group,
    // and every other change of the subscribed groups, waits until it is false. Any thread.
    bool WorkIsRunning() const;
    // What the close asks about: a slot thread at its work (one past its last task, which only
    // closes its connection and ends, does not count), Autograb, or background work. Any thread.
    bool AnyTaskRunning() const;

    // Reads the settings file (SettingsFilePath()) into the members, the process-wide settings,
    // the server arrays and the subscribed groups. Called once, on the UI thread, while the
    // members still hold their defaults and before any worker runs.
    void LoadOptions();
    // Writes every setting to the settings file, replacing it whole. The window side fills in
    // the [Window] members (placement, column widths, pane height) first. Called on the UI
    // thread while no worker runs. 1 when the file was written; 0 when it was not: the old file
    // stays as it was and the user is told why.
    int SaveOptions();

    // --- a slot's work: SlotHandle (src/download) ---
    // A handle on the work of one slot (0 to kSlotCount - 1), for a worker that borrows the
    // slot. Made and used on the worker's thread.
    SlotHandle Slot(int slot) { return SlotHandle(run, settings, ui, slot); }
    // Connects the slot to its news server and logs in (SlotHandle::Connect). The connected
    // stream (the caller owns it), or null; null too for a slot out of range. The caller's
    // thread; one caller per slot at a time.
    std::unique_ptr<skstream> Connect(int slot, StatusText* status);
    // Selects a newsgroup (SelectGroup): 1 when the server answers 211, else 0.
    int SetGroup(skstream& stream, const std::string& name);

    // --- scanning: GroupScan (src/scan) ---
    // Scans a group on every enabled idle slot, or queues it as a scan task. Any thread.
    void ScanGroup(const std::shared_ptr<Group>& group, int callerSlot = -1) { scan.Start(group, callerSlot); }
    // A scan thread's procedure. Returns 0.
    int ScanThreadProc(SlotThreadParam param) { return scan.ThreadProc(std::move(param)); }
    // The watcher's procedure (WatchThread::Watch): returns once no slot thread is left; 0 when
    // none ran.
    int WatchThreadProc(SlotThreadParam) { return run.m_watchThread.Watch(run.m_slotThreads); }

    // --- Autograb All: Autograb (src/scan) ---
    // Starts Autograb over the subscribed groups on its own thread. False while it runs. UI
    // thread (the subscribed groups change only while no work runs, and Autograb counts as work).
    bool StartAutograb() { return autograb.Start(settings.m_subscribedGroups); }
    // Autograb's procedure (Autograb::Run) over the subscribed groups, on the calling thread.
    int AutograbThreadProc() { return autograb.Run(settings.m_subscribedGroups); }
    // Waits at most `limit` for Autograb's end; true when it does not run.
    bool WaitForAutograb(std::chrono::milliseconds limit) { return autograb.WaitEnded(limit); }
    // Waits for Autograb's end and joins its thread (stop it first).
    void JoinAutograb() { autograb.Join(); }
    // The step after Autograb's last grab (Autograb::SetAfterLastGrab). Before any start.
    void SetAfterAutograb(std::function<void()> step) { autograb.SetAfterLastGrab(std::move(step)); }

    // --- download directories and group lookup: DownloadDirectories (src/download) ---
    // Any thread.
    std::shared_ptr<Group> FindGroup(const std::string& name) { return directories.FindGroup(name); }
    std::string GetDownloadDir(const std::string& name) { return directories.GetDownloadDir(name); }
    int EnsureDirectory(std::string directory) { return directories.EnsureDirectory(std::move(directory)); }
    // Where the low-disk warning reads the free space (tests stand in a nearly full disk).
    void SetFreeSpaceReader(DownloadDirectories::FreeSpaceReader reader) {
        directories.SetFreeSpaceReader(std::move(reader));
    }

    // --- the queue and the download threads: QueueRows, DownloadThreads (src/download) ---
    // Puts the selected rows into the queue (QueueRows::Enqueue); with `open`, for Grab And
    // Open. Any thread (the grab commands run it on the UI thread).
    void EnqueueSelection(ListSelection selection, bool open) { rows.Enqueue(std::move(selection), open, run.m_openAfter); }
    // EnqueueSelection, then StartDownloadThreads.
    void StartDownload(ListSelection selection, bool open);
    // Sets the run going with a download thread on every enabled idle slot. Any thread.
    void StartDownloadThreads() { downloads.StartAll(); }
    // A download thread on the slot, when it is enabled and idle. True when one started.
    bool StartDownloadThread(int slot) { return downloads.Start(slot); }
    // A download thread's procedure. Returns 0.
    int DownloadThreadProc(SlotThreadParam param) { return downloads.ThreadProc(std::move(param)); }
    // The queue loop of a slot (QueueLoop), on the calling thread. Returns 1.
    int DownloadProc(int slot) { return downloads.RunQueue(slot); }
    // The last step of Grab And Open for a file the slot downloaded (GrabAndOpen, src/app). The
    // slot's thread.
    void OpenAfterDownload(const std::string& path, int slot);

    // --- editing the queue and the log: QueueEdits (src/download) ---
    // Any thread; the window runs them as background work. Rows that a slot has in hand stay.
    QueueEdits::Removal RemoveFromQueue(const std::vector<Attachment>& rows) { return edits.Remove(rows); }
    void MoveToTopInQueue(const std::vector<Attachment>& rows) { edits.MoveToTop(rows); }
    int64_t ClearQueue() { return edits.Clear(); }
    void ClearLog() { edits.ClearLog(); }
    void SetDir(Group& group, const std::vector<Attachment>& rows, const std::string& dir) { edits.SetDir(group, rows, dir); }

    // --- the queue and the log as the window meets them ---
    // The group is the queue (the log): the Queue (Log) tab shows it. UI thread.
    bool IsQueue(const std::shared_ptr<Group>& group) const { return group && group == m_queue; }
    bool IsQueueOrLog(const std::shared_ptr<Group>& group) const { return IsQueue(group) || (group && group == m_log); }
    // Background work holds the queue (an NZB import, a removal): counting it would wait.
    bool QueueBusy() const { return m_background.Busy(m_queue.get()); }
    // The queue is open and holds rows (counted anew when stale and not busy). UI thread.
    bool QueueHoldsRows();
    // The tasks pane's text (TransferStatistics::UpdateTaskStatus over the queue), counting the
    // queue afresh only while it is not busy. UI thread, on the window's timer.
    std::string UpdateTaskStatus(TransferStatistics& statistics) {
        return statistics.UpdateTaskStatus(*m_queue, !QueueBusy());
    }
    // The queue's rows are in no column's order any more (after Move To Top). UI thread.
    void ForgetQueueSortColumn() { m_queue->SetSortColumn(""); }
    // Runs `job` as background work that holds the queue (the log). Any thread.
    void PostToQueue(std::function<void()> job) { m_background.Post(m_queue, std::move(job)); }
    void PostToLog(std::function<void()> job) { m_background.Post(m_log, std::move(job)); }

    // --- shutdown when finished: ShutdownWhenFinished (src/app) ---
    // The UI thread, when a close has ended (whatever its outcome): after the close that the
    // shutdown asked for, switches the computer off, or tells the user why not.
    void ShutdownAfterClose(CloseSequence::Outcome outcome) { shutdown.AfterClose(outcome, m_settingsSaved); }
    bool ShutdownRequested() const { return shutdown.Requested(); }
    // The runner of the power-off command (tests: a stand-in). Before any grab.
    void SetPowerOffRunner(CommandRunner runner) { shutdown.SetRunner(std::move(runner)); }

    // --- NZB import: NzbImport, PendingImports (src/nzb) ---
    // Queues the files an NZB file lists, in one transaction; any failure ends in "Error
    // reading NZB file.". Any thread.
    void ImportNZB(const std::string& path) { nzb.Import(path); }
    // ImportNZB as background work, for the files the window takes (the command line, a later
    // start, a drop, Open NZB File). The path is kept in the data folder until its import has
    // run, so that a close (or a crash) before then leaves it for the next start. UI thread.
    void ImportNzbInBackground(const std::string& path);
    // At start-up, once the window is up: the files an earlier run took and did not import are
    // imported as background work, oldest first. UI thread.
    void ResumeImports();

    // The settings values, loaded by LoadOptions and changed by the Options sheet.
    OptionValues& settings = state;
    // The slot table, the running and paused flags, the counters and the shared locks.
    RunState& run = state;
    UiPort& ui;
    // The group list (groups.db): opened by the first groups page shown, committed and closed by
    // CloseDatabases. Shared with a running group-list retrieval.
    std::shared_ptr<Groups> m_groups = std::make_shared<Groups>();
    std::shared_ptr<Group> m_queue = Group::MakeReserved("queue");
    std::shared_ptr<Group> m_log = Group::MakeReserved("log");
    std::unique_ptr<PasswordStore> m_passwords;
    // The speed bar's "Shutdown when finished" box, read by the watcher when the work is done.
    std::atomic<int> m_shutdownWhenFinished{0};
    // The last SaveOptions wrote the settings file. UI thread.
    bool m_settingsSaved = true;
    // The window's long work, one job at a time; each job ends with a list refresh. Declared
    // after the queue and the log: its worker ends before they go.
    BackgroundWork m_background{[this] { ui.refreshList(); }};
    // Workers that were stopped and finish on their own (a group-list retrieval whose page was
    // cancelled): joined at the close.
    FinishingThreads m_finishingThreads;
    // The Find/Filter search, beside the background work so that neither waits for the other;
    // Stop and the close end it. Declared after m_background, which its job posts deletions to.
    StoppableWork m_search;

private:
    // ImportNZB of the kept path as background work; the path is no longer kept once it has run.
    void PostImport(const PendingImports::Entry& entry);

    // The classes that do the work, in the order they need each other. `rows` runs the slots'
    // moves to the log on a thread of its own, which ends, with nothing pending, before the
    // queue and the log go.
    DownloadDirectories directories;
    GroupScan scan;
    QueueRows rows;
    QueueEdits edits;
    DownloadThreads downloads;
    NzbImport nzb;
    PendingImports pendingImports{PendingImportsPath()};
    GrabAndOpen grabAndOpen;
    Autograb autograb;
    ShutdownWhenFinished shutdown;
};
