/*
 * Binds the transfer commands onto the frame's menu ids and runs two one-second timers. Enabled
 * and Checked answer menu updates from TransferControl, the search and QueueCommands. The handlers
 * pass the work to those classes and then refresh or reselect the article list. OnSlotsChanged
 * starts the statistics timer while a slot is busy, and the timer stops itself on a tick that
 * finds none busy. The Grab At timer runs from a confirmed dialog until GrabAtSchedule reports a
 * start. The destructor stops both timers.
 */
#include "window/CTransferCommands.h"

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "app/StoppableWork.h"
#include "dialogs/CGrabAtDialog.h"
#include "dialogs/GrabAtModel.h"
#include "slots/RunState.h"
#include "store/Log.h"
#include "widgets/CWxText.h"
#include "window/CMainStatusBar.h"
#include "window/CMorlavintexView.h"
#include "window/MainMenu.h"
#include "window/StatusPanes.h"

namespace {
constexpr int kTickMs = 1000;

// Handles searches this list; every id in it is bound in the constructor, so the two must be kept
// in step.
const int kTransferCommands[] = {
    Cmd::Pause,    Cmd::Stop,       Cmd::GrabAt,   Cmd::RemoveFromQueue, Cmd::MoveToTopInQueue,
    Cmd::ClearQueue, Cmd::ClearLog, Cmd::SetDir,
};

// Seconds since the epoch, the unit the Grab At dialog, GrabAtModel and GrabAtSchedule are given
// here.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }
}  // namespace

// Members are initialised in declaration order, and `context` is declared before statistics,
// control and queueCommands, so those are built from the moved-in context; declaring them first
// would build them from an uninitialised member.
CTransferCommands::CTransferCommands(wxFrame& owner, QueueContext queueContext, CMorlavintexView& articleView,
                                     CMainStatusBar& bar, std::function<void()> tick)
    : frame(owner),
      context(std::move(queueContext)),
      articles(articleView),
      statusBar(bar),
      onTick(std::move(tick)),
      statistics(context.run, context.ui),
      control(context.run),
      queueCommands(context) {
    // Binds a member handler on the frame with this object as the handler's target, so the frame's
    // menu event for that id reaches this object.
    const auto bind = [this](int command, void (CTransferCommands::*handler)(wxCommandEvent&)) {
        frame.Bind(wxEVT_MENU, handler, this, command);
    };
    bind(Cmd::Pause, &CTransferCommands::OnPause);
    bind(Cmd::Stop, &CTransferCommands::OnStop);
    bind(Cmd::GrabAt, &CTransferCommands::OnGrabAt);
    bind(Cmd::RemoveFromQueue, &CTransferCommands::OnRemoveFromQueue);
    bind(Cmd::MoveToTopInQueue, &CTransferCommands::OnMoveToTopInQueue);
    bind(Cmd::ClearQueue, &CTransferCommands::OnClearQueue);
    bind(Cmd::ClearLog, &CTransferCommands::OnClearLog);
    bind(Cmd::SetDir, &CTransferCommands::OnSetDir);
    statsTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnStatsTimer(); });
    grabAtTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnGrabAtTimer(); });
}

// Stopping the timers here means no tick can reach the bound lambdas once this object is gone.
CTransferCommands::~CTransferCommands() { StopTimers(); }

bool CTransferCommands::Handles(int command) {
    return std::find(std::begin(kTransferCommands), std::end(kTransferCommands), command) != std::end(kTransferCommands);
}

bool CTransferCommands::Enabled(int command) const {
    // Pause is offered only while a slot is busy; Stop also while a Find/Filter search runs;
    // Remove From Queue depends on the shown group; Move To Top only while the list shows the
    // queue.
    switch (command) {
    case Cmd::Pause: return control.AnySlotBusy();
    case Cmd::Stop: return control.AnySlotBusy() || context.search.Busy();
    case Cmd::RemoveFromQueue: return queueCommands.RemoveFromQueueAllowed(articles.ShownGroup());
    case Cmd::MoveToTopInQueue: return ListShowsQueue();
    default: return true;
    }
}

// Only Pause is shown ticked, and only while the control reports paused.
bool CTransferCommands::Checked(int command) const { return command == Cmd::Pause && control.Paused(); }

bool CTransferCommands::ListShowsQueue() const { return context.isQueue(articles.ShownGroup()); }

void CTransferCommands::OnSlotsChanged() {
    // The timer is started only when it is not already running, because Start on a running wxTimer
    // restarts its period, and frequent slot changes would then keep delaying the tick.
    if (!statsTimer.IsRunning() && context.run.m_slotThreads.AnyBusy()) statsTimer.Start(kTickMs);
}

// The tick after the last slot thread has ended shows the figures once more (the speed 0) and
// stops the timer; the next start of work starts it again.
void CTransferCommands::OnStatsTimer() {
    const bool busy = statistics.Tick(TickCount());
    if (onTick) onTick();
    if (!busy) statsTimer.Stop();
}

void CTransferCommands::UpdateTaskStatus() {
    // The text is kept so TaskStatus() and the report can return it without recomputing; the tip
    // callback is optional.
    taskStatus = context.updateTaskStatus(statistics);
    statusBar.SetStatusText(ToWx(taskStatus), kTasksPane);
    if (taskStatusShown) taskStatusShown(taskStatus);
}

void CTransferCommands::StopTimers() {
    statsTimer.Stop();
    grabAtTimer.Stop();
}

void CTransferCommands::OnPause(wxCommandEvent&) { control.OnPause(); }

void CTransferCommands::OnStop(wxCommandEvent&) {
    // The search is stopped first, then the slots, and onTick runs at once so the display shows
    // the stop without waiting for the next tick.
    context.search.Stop();
    control.OnStop();
    if (onTick) onTick();
}

void CTransferCommands::OnGrabAt(wxCommandEvent&) {
    CGrabAtDialog dialog(&frame, Now());
    // The pointer is set only while ShowModal runs, so Report can read the open dialog's controls;
    // it is cleared before any return, because the dialog is a local that ends with this method.
    grabAtDialog = &dialog;
    const int answer = dialog.ShowModal();
    grabAtDialog = nullptr;
    if (answer != wxID_OK) return;
    const int64_t target = GrabAtModel::Target(dialog.m_date, dialog.m_time);
    // A target that InFuture rejects against the current time is refused with a message, and
    // neither the schedule nor the timer is touched.
    if (!GrabAtModel::InFuture(target, Now())) {
        wxMessageBox(GrabAtModel::kInThePast, "Morlavintex", wxOK | wxICON_ERROR, &frame);
        return;
    }
    grabAt.Set(target);
    // Start restarts the timer if an earlier Grab At had it running, and the new target replaces
    // the earlier one in the schedule.
    grabAtTimer.Start(kTickMs);
    const std::string text = GrabAtModel::StartText(target);
    Log("%s\n", text.c_str());
    frame.SetStatusText(ToWx(text), kMessagePane);
}

// The moment has come: Grab, as the command does (it starts when the article list has the
// focus or the queue holds rows). While background work holds the shown group or the queue, it
// waits, checked each second, and starts as soon as they are free.
void CTransferCommands::OnGrabAtTimer() {
    const bool started = grabAt.Check(Now(), [this] {
        // With no grabNow set, the callback reports a start without starting anything; while
        // grabNow returns false, it reports no start, so the timer keeps ticking and tries again a
        // second later.
        if (grabNow && !grabNow()) {
            // grabAtWaits makes the waiting line appear once per wait rather than every second.
            if (!grabAtWaits) Log("Grab At: waiting for the list's work\n");
            grabAtWaits = true;
            return false;
        }
        Log("Grab At: starting\n");
        grabAtWaits = false;
        return true;
    });
    // The timer stops only after a start; a Grab At that waits keeps it ticking.
    if (started) grabAtTimer.Stop();
}

// A row that stays (one being downloaded, or one selected in its newsgroup) stays selected.
void CTransferCommands::OnRemoveFromQueue(wxCommandEvent&) {
    wxBusyCursor wait;
    ListSnapshot selection = articles.Selection();
    // The rows are copied before the selection is moved into QueueCommands, because they are
    // needed afterwards to decide the new selection.
    const RowRuns removed = selection.rows;
    if (!queueCommands.RemoveFromQueue(std::move(selection))) return;
    articles.SelectAfterRemoving(removed, QueueCommands::ClearsSelection(removed));
    articles.RefreshList(false);
}

void CTransferCommands::OnMoveToTopInQueue(wxCommandEvent&) {
    ListSnapshot selection = articles.Selection();
    // Computed before the move for the same reason: the snapshot is empty once handed over.
    const bool clears = QueueCommands::ClearsSelection(selection.rows);
    if (!queueCommands.MoveToTopInQueue(std::move(selection))) return;
    // Moving rows to the top breaks any column sort of the queue, so the sort column is forgotten
    // and the arrow redrawn to match.
    context.forgetQueueSortColumn();
    articles.ShowSortArrow();
    if (clears) articles.DeselectAll();
    articles.RefreshList(false);
}

void CTransferCommands::OnClearQueue(wxCommandEvent&) {
    wxBusyCursor wait;
    queueCommands.ClearQueue();
    articles.RefreshList(false);
}

void CTransferCommands::OnClearLog(wxCommandEvent&) {
    wxBusyCursor wait;
    queueCommands.ClearLog();
    articles.RefreshList(false);
}

void CTransferCommands::OnSetDir(wxCommandEvent&) {
    ListSnapshot selection = articles.Selection();
    // Without a group or selected rows there is nothing to set, and no dialog opens.
    if (!selection.group || selection.rows.Empty()) return;
    wxDirDialog dialog(&frame, "Choose dir for file(s)", wxEmptyString, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK) return;
    // fn_str gives the chosen path in the file system's encoding before DirectoryOf turns it into
    // the directory stored for the rows.
    const std::string dir = QueueCommands::DirectoryOf(std::string(dialog.GetPath().fn_str()));
    queueCommands.SetDir(std::move(selection), dir);
}
