#pragma once
// The main window's transfer commands, bound onto the frame's command ids: Pause, Stop, Grab
// At, Remove From Queue, Move To Top In Queue, Clear Queue, Clear Log and Set Dir; and the two
// timers: the statistics tick (every second while slots are busy: the speed, the totals, the
// remaining work and the tray's state; it stops itself once no slot is busy) and the Grab At
// check (every second while a Grab At waits). What they decide lives in the display-free
// classes TransferStatistics, TransferControl, QueueCommands, GrabAtSchedule and GrabAtModel;
// this class keeps the dialogs, the timers and the status panes. Stop also stops a running
// Find/Filter search, and is offered while one runs.
//
// UI thread only.
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <string>

#include "download/TransferControl.h"
#include "download/TransferStatistics.h"
#include "window/GrabAtSchedule.h"
#include "window/QueueCommands.h"

class CGrabAtDialog;
class CMainStatusBar;
class CMorlavintexView;

class CTransferCommands {
public:
    // `onTick` runs on every statistics tick, after the figures are taken: the frame shows the
    // slot rows and refreshes the lists (which brings UpdateTaskStatus).
    CTransferCommands(wxFrame& frame, QueueContext context, CMorlavintexView& articles, CMainStatusBar& statusBar,
                      std::function<void()> onTick);
    ~CTransferCommands();
    CTransferCommands(const CTransferCommands&) = delete;
    CTransferCommands& operator=(const CTransferCommands&) = delete;

    // Whether a command is one of these, whether it is enabled now and whether it is ticked.
    static bool Handles(int command);
    bool Enabled(int command) const;
    bool Checked(int command) const;

    // The slot table changed: the statistics tick runs while any slot is busy.
    void OnSlotsChanged();
    // The remaining-work text into its pane ("%d Tasks / %d MB / %d:%.2d ETA"), and to
    // `taskStatusShown` (the tray icon's tip).
    void UpdateTaskStatus();
    std::function<void(const std::string& text)> taskStatusShown;
    const std::string& TaskStatus() const { return taskStatus; }
    // Set by the frame: Grab! as its command gives it, for a Grab At that falls due. False when
    // background work holds the list's group and nothing started: the Grab At then waits.
    std::function<bool()> grabNow;
    // Both timers stop (the window closes).
    void StopTimers();

    // What the transfer controls show, as "key: value" lines for the program's UI report.
    std::string Report() const;

private:
    void OnStatsTimer();
    void OnGrabAtTimer();
    void OnPause(wxCommandEvent&);
    void OnStop(wxCommandEvent&);
    void OnGrabAt(wxCommandEvent&);
    void OnRemoveFromQueue(wxCommandEvent&);
    void OnMoveToTopInQueue(wxCommandEvent&);
    void OnClearQueue(wxCommandEvent&);
    void OnClearLog(wxCommandEvent&);
    void OnSetDir(wxCommandEvent&);
    bool ListShowsQueue() const;

    wxFrame& frame;
    QueueContext context;
    CMorlavintexView& articles;
    CMainStatusBar& statusBar;
    std::function<void()> onTick;
    TransferStatistics statistics;
    TransferControl control;
    QueueCommands queueCommands;
    GrabAtSchedule grabAt;
    bool grabAtWaits = false;  // the due Grab At waits for the list's work (logged once)
    CGrabAtDialog* grabAtDialog = nullptr;  // while Grab At's dialog is on screen
    std::string taskStatus;
    // The timers have no owner: each tells itself.
    wxTimer statsTimer;   // TIMER_STATS
    wxTimer grabAtTimer;  // TIMER_GRABAT
};
