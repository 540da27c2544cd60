#pragma once
// The run-time state of the program without a display: the settings values and servers (from
// OptionValues), the slot table, flags, counters and shared locks (from RunState), the queue and
// the log. The window (CMainFrame) owns one AppCore and forwards its commands to it; workers
// reach the window only through `ui`.
#include <atomic>
#include <memory>
#include <string>

#include "app/BackgroundWork.h"
#include "app/UiPort.h"
#include "download/ListSelection.h"
#include "download/LogMover.h"
#include "download/RunState.h"
#include "download/SlotThreadParam.h"
#include "download/StatusText.h"
#include "net/skstream.h"
#include "store/Group.h"
#include "store/OptionValues.h"
#include "store/PasswordStore.h"

class HeaderFilter;
struct PartBody;

class AppCore : public OptionValues, public RunState {
public:
    // `passwords` keeps the news servers' passwords; null means the desktop's keyring.
    explicit AppCore(UiPort& ui, std::unique_ptr<PasswordStore> passwords = nullptr);
    // Stops and joins the slot threads before the queue and the log go.
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Opens the "queue" and "log" databases. 1 when both are open.
    int OpenQueueAndLog();
    // The rows that a run cut short (killed, crashed, the power gone) left in hand in the queue:
    // a finished row still there (state 5 or 6) is moved to the log; a row being downloaded
    // (state 4) is queued again (state 3) in its place, and writes its partial file anew when it
    // is taken. Their source rows follow. At start-up, after OpenQueueAndLog and LoadOptions,
    // before any slot runs; UI thread.
    void ResumeQueue();
    // Closes every open group database, the queue and the log included. Only once no worker
    // thread runs (closing the window, after the workers have ended).
    void CloseDatabases();

    // True while work runs that holds groups or reads the subscribed groups: a slot thread (scan
    // or download) or a job of m_background, waiting or running. Removing or resetting a group,
    // and every other change of the subscribed groups, waits until it is false. Any thread.
    bool WorkIsRunning() const;

    // Reads the settings file (SettingsFilePath()) into the members, the process-wide settings,
    // the server arrays and the subscribed groups. Called once, on the UI thread, while the
    // members still hold their defaults and before any worker runs.
    void LoadOptions();
    // Writes every setting to the settings file, replacing it whole. The window side fills in
    // the [Window] members (placement, column widths, pane height) first. Called on the UI
    // thread while no worker runs. 1 when the file was written; 0 when it was not: the old file
    // stays as it was and the user is told why.
    int SaveOptions();

    // Connects the slot to the news server its m_slotServer entry names (clamped into the
    // active list), reads the greeting (200 or 201) and logs in with AUTHINFO USER/PASS when
    // the server has a user name. A failed attempt moves the slot on to the next server and,
    // up to m_ConnectionRetries attempts in all, tries again. With a status text, each step is
    // shown there and failures pause (2 s, then 1 s; cut short by a stop). A stop (m_running
    // cleared, the slot disabled or stopped) ends it with "Stopped.".
    // Returns the connected, logged-in stream (the caller owns it), or null. Runs on the
    // caller's thread; one caller per slot at a time.
    std::unique_ptr<skstream> Connect(int slot, StatusText* status);

    // Selects a newsgroup: "GROUP name". 1 when the server answers 211, else 0. A name holding
    // CR, LF or NUL is refused before anything is sent (0).
    int SetGroup(skstream& stream, const std::string& name);

    // --- scanning (src/scan) ---
    // Scans a group for new headers on every active server: clears its "new" marks, purges
    // headers older than m_RetentionDays, reads the resume point, prepares the header filter
    // and starts ScanThreadProc on every enabled idle slot, then the watcher. With no free slot
    // the scan becomes a scan task at the top of the queue, unless `callerSlot` names the slot
    // of the download thread running that task: the scan then runs there, on this thread. May
    // ask about the download directory (EnsureDirectory). Any thread; null does nothing, and a
    // group whose database does not open is not scanned (the status bar says so).
    void ScanGroup(const std::shared_ptr<Group>& group, int callerSlot = -1);
    // A scan thread: takes server indexes from param.servers until none is left (or the run
    // stops, or the slot is disabled) and scans each with ScanServer; when the group's database
    // does not open, it scans nothing and its slot text says so. Returns 0.
    int ScanThreadProc(SlotThreadParam param);
    // The new overviews of the group on the server that the slot's m_slotServer names, stored
    // as attachments; reconnects after a broken connection. Shows its steps in the slot's
    // status text and progress. Slot thread.
    void ScanServer(Group& group, int slot, const HeaderFilter& filter);
    // The watcher's procedure: returns once no slot thread is left (0 when none ran).
    int WatchThreadProc(SlotThreadParam param);

    // --- download directories and group lookup (src/download) ---
    // The open group of that name, else the first subscribed group of that name that opens;
    // null when none. Any thread.
    std::shared_ptr<Group> FindGroup(const std::string& name);
    // The folder downloads of that newsgroup go to, ending in "/": the group's own download
    // directory when it has one, else the base folder (m_BaseDir; when empty the desktop's
    // download folder) with a sub-folder named after the group unless m_NoAutoSubdir is set.
    // The name passes the file-name sanitiser, so the result stays inside the base. Any thread.
    std::string GetDownloadDir(const std::string& name);
    // 1 when the directory exists or was made, else 0. A missing one is made with its parents,
    // after asking the user ("Directory does not exist...") unless m_AutoCreateDirs is set;
    // several threads needing it at once ask once and share the outcome. A failure is shown
    // ("Failed to create: "). Waits for the answer without holding any lock. Any thread; the UI
    // thread never waits for another caller's question (its own event loop would have to show
    // it) and asks its own instead.
    int EnsureDirectory(std::string directory);

    // --- the queue and the download threads (src/download) ---
    // Puts the selected rows into the queue, in state 3 with their parts: a multigroup parent
    // brings its files instead of itself; rows already queued or being downloaded stay as they
    // are unless they are taken from the log; scan tasks are left alone. With `open`, each row
    // is marked for Grab And Open and moved to the top of the queue. The shown group's rows are
    // marked queued. Any thread (the grab commands run it on the UI thread).
    void EnqueueSelection(ListSelection selection, bool open);
    // EnqueueSelection, then StartDownloadThreads.
    void StartDownload(ListSelection selection, bool open);
    // Sets the run going: the running flag and the statistics' start, every slot's stop request
    // cleared, a download thread on every enabled idle slot, and the watcher. Any thread.
    void StartDownloadThreads();
    // A download thread on the slot, when it is enabled and idle. True when one started.
    bool StartDownloadThread(int slot);
    // A download thread: the queue loop, then a short pause before the slot is free. Returns 0.
    int DownloadThreadProc(SlotThreadParam param);
    // The queue loop of a slot: takes the queue's first row, downloads it (or runs the scan it
    // asks for) and logs it as done or failed, until the queue is empty, the run stops, or the
    // slot is stopped between rows or switched off. Returns 1. Slot thread.
    int DownloadProc(int slot);
    // The last step of Grab And Open for a downloaded file: an NZB file is imported and the
    // download threads started again; a file that could run is opened only after the user says
    // yes; any other is opened with the desktop's opener. Slot thread (it may wait for the
    // answer).
    void OpenAfterDownload(const std::string& path, int slot);
    // The speed limit on a slot's received data: while m_speedUse is set and the rate is above
    // m_speedLimit (OverSpeedLimit), pauses 50 ms at a time; a stop of the slot ends it. Slot
    // workers, after each run of received bytes.
    void KeepToSpeedLimit(int slot);

    // --- NZB import (src/nzb) ---
    // Puts the files that an NZB file lists into the queue, each as a row in state 3 with all
    // its parts, stored in one transaction, to be downloaded into <the group's download
    // directory>/<the NZB file's base name>/. Any failure ends in "Error reading NZB file."
    // (files read before it stay queued); then the Queue tab is shown. An empty path does
    // nothing. Any thread.
    void ImportNZB(const std::string& path);

    UiPort& ui;
    std::shared_ptr<Group> m_queue = Group::MakeReserved("queue");
    std::shared_ptr<Group> m_log = Group::MakeReserved("log");
    std::unique_ptr<PasswordStore> m_passwords;
    // The speed bar's "Shutdown when finished" box, read by the watcher when the work is done.
    std::atomic<int> m_shutdownWhenFinished{0};
    // The window's long work, one job at a time; each job ends with a list refresh. Declared
    // after the queue and the log: its worker ends before they go.
    BackgroundWork m_background{[this] { ui.refreshList(); }};

private:
    // The steps of the queue loop (src/download/AppCoreDownloadProc.cpp).
    // Takes the queue's first waiting row with its parts: a download stays in the queue, in
    // state 4; a scan task leaves it. False when no row waits.
    bool TakeQueueRow(Attachment& row);
    void RunScanTask(int slot, Attachment& task);
    std::unique_ptr<skstream> DownloadRow(int slot, Attachment& row, std::unique_ptr<skstream> connection,
                                          PartBody& body);
    // Stores the finished row in the log. 1 when stored.
    int LogRow(const Attachment& row);
    // Moves the finished row (state 5 or 6) from the queue to the log, so that a crash or a power
    // loss at any point leaves it either in hand in the queue or finished for ResumeQueue. Slot
    // threads hand it to m_logMover.
    void MoveToLog(const Attachment& row);
    // The row's state and dir on its row in its newsgroup, when that group is found.
    void SetSourceState(const Attachment& row);

    // Runs the slots' moves to the log. Declared last: it ends, with nothing pending, before the
    // queue and the log go.
    LogMover m_logMover;
};
