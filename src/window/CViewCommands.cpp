/*
 * Binds the view commands onto the frame's ids, and connects the groups list, the article list and
 * the status bar's filter edit to this object through callbacks. Most handlers take the article
 * view's selection as a ListSnapshot, pass it to ListCommands or GroupCommands, and then update
 * the view. Typing in the filter edit restarts a one-shot timer, so the list is filtered again
 * only once typing pauses. The destructor stops that timer and clears every callback it installed
 * on the views, since the views outlive this object for a moment.
 */
#include "window/CViewCommands.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <filesystem>
#include <utility>

#include "app/BackgroundWork.h"
#include "app/DesktopOpener.h"
#include "store/DataDir.h"
#include "store/Group.h"
#include "store/Log.h"
#include "widgets/CWxText.h"
#include "window/CGroupsView.h"
#include "window/CMainStatusBar.h"
#include "window/CMorlavintexView.h"
#include "window/MainMenu.h"
#include "window/StatusPanes.h"
#include "window/SubjectTexts.h"

namespace {
// With a 250 ms pause, typing "abc" quickly restarts the timer on each key, and the list is
// filtered once, 250 ms after the "c".
constexpr int kFilterPauseMs = 250;

// Handles searches this list; every id in it is bound in the constructor below.
const int kViewCommands[] = {
    Cmd::Scan,        Cmd::Grab,           Cmd::GrabAndOpen,       Cmd::EnqueueOnly,     Cmd::ResetGroup,
    Cmd::RemoveGroup, Cmd::BrowseDir,      Cmd::SelectAll,         Cmd::RemoveFromList,  Cmd::CopySubjects,
    Cmd::JumpToUrl,   Cmd::ExpandAll,      Cmd::CollapseAll,       Cmd::ExpandSelected,  Cmd::CollapseSelected,
    Cmd::OpenNzbFile, Cmd::VersionHistory, Cmd::SaveSelectionAsNzb,
};
}  // namespace

CViewCommands::CViewCommands(wxFrame& owner, ViewContext viewContext, ListCommands& commands, CGroupsView& groupsView,
                             CMorlavintexView& articleView, CMainStatusBar& bar)
    : frame(owner),
      context(std::move(viewContext)),
      listCommands(commands),
      groupCommands(context.groups),
      groups(groupsView),
      articles(articleView),
      statusBar(bar) {
    const auto bind = [this](int command, void (CViewCommands::*handler)(wxCommandEvent&)) {
        frame.Bind(wxEVT_MENU, handler, this, command);
    };
    bind(Cmd::Scan, &CViewCommands::OnScan);
    // The three grab ids share one handler, which tells them apart by the event's id.
    for (int grab : {Cmd::Grab, Cmd::GrabAndOpen, Cmd::EnqueueOnly}) bind(grab, &CViewCommands::OnGrab);
    bind(Cmd::ResetGroup, &CViewCommands::OnResetGroup);
    bind(Cmd::RemoveGroup, &CViewCommands::OnRemoveGroup);
    bind(Cmd::BrowseDir, &CViewCommands::OnBrowseDir);
    bind(Cmd::SelectAll, &CViewCommands::OnSelectAll);
    bind(Cmd::RemoveFromList, &CViewCommands::OnRemoveFromList);
    bind(Cmd::CopySubjects, &CViewCommands::OnCopySubjects);
    bind(Cmd::JumpToUrl, &CViewCommands::OnJumpToUrl);
    for (int expand : {Cmd::ExpandAll, Cmd::CollapseAll, Cmd::ExpandSelected, Cmd::CollapseSelected})
        bind(expand, &CViewCommands::OnExpand);
    bind(Cmd::VersionHistory, &CViewCommands::OnVersionHistory);
    bind(Cmd::OpenNzbFile, &CViewCommands::OnOpenNzbFile);
    bind(Cmd::SaveSelectionAsNzb, &CViewCommands::OnSaveSelectionAsNzb);

    statusBar.FilterEdit().Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Skip lets the edit's own text handling go on as well.
        event.Skip();
        filterPause.StartOnce(kFilterPauseMs);
    });
    filterPause.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnFilterChange(); });
    groups.onGroupSelected = [this](std::shared_ptr<Group> group) { OnGroupSelected(group); };
    groups.onScan = [this] { groupCommands.Scan(GetCurrentGroup()); };
    // The selection count goes into its pane as text; 12 selected rows show "12 Sel.".
    articles.onSelectionCount = [this](int64_t count) {
        statusBar.SetStatusText(wxString::Format("%lld Sel.", static_cast<long long>(count)), kSelectionPane);
    };
}

// The frame's windows outlive this object by a moment: nothing of it may be called from them.
CViewCommands::~CViewCommands() {
    // Stopping the timer keeps a pending filter tick from reaching this object after it is gone.
    filterPause.Stop();
    groups.onGroupSelected = nullptr;
    groups.onScan = nullptr;
    articles.onSelectionCount = nullptr;
}

bool CViewCommands::Handles(int command) { return std::find(std::begin(kViewCommands), std::end(kViewCommands), command) != std::end(kViewCommands); }

bool CViewCommands::Enabled(int command) const {
    switch (command) {
    // Remove From List is offered only on tab 0, the List tab, and only while ListCommands reports
    // no selection move for the shown group; the selection-based commands below share that second
    // test.
    case Cmd::RemoveFromList: return articles.CurrentTab() == 0 && !listCommands.SelectionMoving(articles.ShownGroup());
    case Cmd::Grab:
    case Cmd::GrabAndOpen:
    case Cmd::EnqueueOnly:
    case Cmd::CopySubjects:
    case Cmd::ExpandSelected:
    case Cmd::CollapseSelected:
    case Cmd::SaveSelectionAsNzb: return !listCommands.SelectionMoving(articles.ShownGroup());
    default: return true;
    }
}

// The groups list's selected group, which may be null, passed through GroupCommands::Opened.
std::shared_ptr<Group> CViewCommands::GetCurrentGroup() { return groupCommands.Opened(groups.SelectedGroup()); }

void CViewCommands::OnTabChanged(int newTab) {
    wxBusyCursor wait;
    // Tab 0 shows the current newsgroup, tab 1 the queue, and any other tab the log.
    std::shared_ptr<Group> shown = newTab == 0 ? GetCurrentGroup() : newTab == 1 ? context.queue : context.log;
    articles.SwitchTab(newTab, std::move(shown));
}

void CViewCommands::ShowQueueIfItHoldsRows() {
    // Selecting tab 1 in the status bar's tabs switches the list to the queue.
    if (listCommands.QueueHoldsRows()) statusBar.Tabs().SelectItem(1);
}

void CViewCommands::OnAppRefresh() {
    articles.RefreshList(false);
    groups.RefreshGroups();
    statusBar.SetStatusText(wxString::Format("Speed: %lld KB/s", static_cast<long long>(context.avgSpeed.load())), kSpeedPane);
    // totalBytes is shifted right by 20, dividing by 1,048,576: 3,145,728 bytes show as "MB: 3".
    statusBar.SetStatusText(wxString::Format("MB: %lld", static_cast<long long>(context.totalBytes.load() >> 20)), kTotalPane);
}

void CViewCommands::SetMessageText(const std::string& text) { frame.SetStatusText(ToWx(text), kMessagePane); }

void CViewCommands::NoItemSelected() {
    wxMessageBox("No item selected!", "Morlavintex", wxOK | wxICON_EXCLAMATION, &frame);
}

// The newsgroup shown before is committed (its first scan's transaction, as background work);
// the selected one is opened and shown on the List tab with its sort arrow.
void CViewCommands::OnGroupSelected(const std::shared_ptr<Group>& group) {
    wxBusyCursor wait;
    // Only a different group that was shown before is committed; the lambda holds its own
    // shared_ptr copy, so the group stays alive until the background commit has run.
    if (auto before = articles.ShownGroup(); before && before != group)
        context.groups.background.Post(before, [before] { before->Commit(); });
    articles.ShowGroup(group);
    // `group` is dereferenced here, so this callback must not be given null.
    SetMessageText("Opening " + group->Name() + "...");
    // Update repaints now, so "Opening ..." is on screen while the group is being opened.
    frame.Update();
    // The list is switched to the group only when it opened; either way the message returns to
    // "Ready...".
    if (groupCommands.Opened(group)->IsOpen()) {
        articles.DeselectAll();
        statusBar.Tabs().SelectItem(0);
        articles.ShowSortArrow();
        articles.RefreshList(false);
    }
    SetMessageText("Ready...");
}

void CViewCommands::OnScan(wxCommandEvent&) { groupCommands.Scan(GetCurrentGroup()); }

// Grab starts when the article list has the focus, or when the queue holds rows (what is
// selected is queued too); Grab And Open and Enqueue Only always act on the selection.
void CViewCommands::OnGrab(wxCommandEvent& event) {
    const int command = event.GetId();
    // Grab goes through GrabNow, which decides from the selection and the focus; the other two act
    // on the selection directly.
    if (command == Cmd::Grab)
        GrabNow();
    else
        listCommands.Grab(articles.Selection(), command == Cmd::GrabAndOpen, command == Cmd::EnqueueOnly);
}

ListCommands::GrabStart CViewCommands::GrabNow() { return listCommands.GrabNow(articles.Selection(), articles.HasRowsFocus()); }

void CViewCommands::OnResetGroup(wxCommandEvent&) {
    wxBusyCursor wait;
    // The filter edit's text applies again once the reset, as background work, has ended.
    if (groupCommands.Reset(GetCurrentGroup()) == GroupCommands::Outcome::Started)
        articles.SetFilter(FromWx(statusBar.FilterEdit().GetValue()));
}

// Delete: with the focus on the groups list it removes the current group; on the article list
// it removes the selected rows from the queue or from the list.
void CViewCommands::OnRemoveGroup(wxCommandEvent&) {
    if (groups.HasRowsFocus()) {
        // The row is read before the removal so its selected state can be cleared afterwards;
        // nothing changes unless the removal reports it started.
        const long row = groups.SelectedRow();
        const auto group = groups.SelectedGroup();
        if (!group || groupCommands.Remove(group) != GroupCommands::Outcome::Started) return;
        groups.SetItemState(row, 0, wxLIST_STATE_SELECTED);
        // When the removed group is the one shown, the list is emptied and fully refreshed.
        if (articles.ShownGroup() == group) {
            articles.ShowGroup(nullptr);
            articles.RefreshList(true);
        }
        groups.RefreshGroups();
        frame.Refresh();
    } else if (articles.HasRowsFocus()) {
        if (articles.Model().Shows() == ArticleListModel::Kind::Queue) {
            // The queue's removal is sent as a menu event through the frame's handler, so it
            // reaches the handler bound on the frame for Remove From Queue; the list's removal is
            // called directly.
            wxCommandEvent remove(wxEVT_MENU, Cmd::RemoveFromQueue);
            frame.GetEventHandler()->ProcessEvent(remove);
        } else {
            wxCommandEvent remove(wxEVT_MENU, Cmd::RemoveFromList);
            OnRemoveFromList(remove);
        }
    }
}

void CViewCommands::BrowseDirectory(const std::string& directory) {
    std::error_code error;
    // An empty path, a path that is not a directory, or a check that fails all show the message;
    // the error_code overload reports failure instead of throwing.
    if (directory.empty() || !std::filesystem::is_directory(directory, error)) {
        wxMessageBox("The folder does not exist:\n" + ToWx(directory), "Morlavintex", wxOK | wxICON_EXCLAMATION, &frame);
        return;
    }
    OpenWithDesktop(directory);
}

// A row's own directory, or (a row not yet queued has none) its group's download directory.
void CViewCommands::OnBrowseDir(wxCommandEvent&) {
    // Only the first selected row is used.
    const long row = articles.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0) {
        ListCommands::LogSelectedRow(row);
        Attachment a;
        articles.ReadRow(row, a);
        // A row with an empty dir, such as one in alt.test not yet queued, opens alt.test's
        // download directory; a row with a dir opens that directory.
        const std::string directory = a.dir.empty() ? context.downloadDir(a.newsgroup) : a.dir;
        Log("Opening explorer: %s\n", directory.c_str());
        BrowseDirectory(directory);
    } else if (const auto group = groups.SelectedGroup()) {
        BrowseDirectory(context.downloadDir(group->Name()));
    } else {
        NoItemSelected();
    }
}

void CViewCommands::OnSelectAll(wxCommandEvent&) { articles.SelectAllRows(); }

void CViewCommands::OnRemoveFromList(wxCommandEvent&) {
    wxBusyCursor wait;
    ListSnapshot selection = articles.Selection();
    const RowRuns removed = selection.rows;
    // The rows are copied before the move, as the snapshot is empty afterwards, and the selection
    // is adjusted only when something was removed.
    if (listCommands.RemoveFromList(std::move(selection)))
        articles.SelectAfterRemoving(removed, ListCommands::ClearsSelection(removed));
}

void CViewCommands::OnCopySubjects(wxCommandEvent&) { listCommands.CopySubjects(articles.Selection()); }

void CViewCommands::OnJumpToUrl(wxCommandEvent&) {
    // Nothing happens without a selected row, or when FirstUrlIn finds no URL in the row's
    // filename.
    const long row = articles.GetSelectedItem();
    if (row < 0) return;
    Attachment a;
    articles.ReadRow(row, a);
    if (const auto url = FirstUrlIn(a.filename)) OpenWithDesktop(*url);
}

void CViewCommands::OnExpand(wxCommandEvent& event) {
    wxBusyCursor wait;
    const int command = event.GetId();
    // Expand All and Expand Selected expand; the two Collapse commands collapse.
    const bool expand = command == Cmd::ExpandAll || command == Cmd::ExpandSelected;
    if (command == Cmd::ExpandAll || command == Cmd::CollapseAll) {
        // The two All commands act on the whole shown group; the Selected ones act on the
        // selection.
        SetMessageText("Ready...");
        listCommands.ExpandAll(articles.ShownGroup(), expand);
    } else {
        listCommands.ExpandSelected(articles.Selection(), expand);
    }
}

void CViewCommands::OnVersionHistory(wxCommandEvent&) { OpenWithDesktop(FindResourceFile(GetResourceDirs(), "ReadMe.txt")); }

void CViewCommands::OnOpenNzbFile(wxCommandEvent&) {
    wxFileDialog dialog(&frame, "Open NZB File", wxEmptyString, wxEmptyString,
                        "NZB Files (*.nzb)|*.nzb|All Files (*.*)|*.*", wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    // Each chosen path is passed on separately, and only when importNzb has been set.
    for (const wxString& path : paths)
        if (importNzb) importNzb(std::string(path.fn_str()));
}

void CViewCommands::OnSaveSelectionAsNzb(wxCommandEvent&) {
    ListSnapshot selection = articles.Selection();
    // Returning the void call shows the message and leaves in one statement.
    if (selection.rows.Empty()) return NoItemSelected();
    wxFileDialog dialog(&frame, "Save Selection as NZB file", wxEmptyString, wxEmptyString, "NZB Files (*.nzb)|*.nzb",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::string path(dialog.GetPath().fn_str());
    // The dialog asked about the name as typed; the name it gets with its extension is asked
    // about here.
    if (std::filesystem::path(path).extension().empty()) {
        // A typed "backup" becomes "backup.nzb", and only then is that file checked; a failing
        // existence check counts as no file, so no question is asked.
        path += ".nzb";
        std::error_code error;
        if (std::filesystem::exists(path, error) &&
            wxMessageBox(ToWx(path) + " already exists.\nDo you want to replace it?", "Morlavintex",
                         wxYES_NO | wxICON_QUESTION, &frame) != wxYES)
            return;
    }
    // The selection is saved under the final path, with the extension added where one was missing.
    listCommands.SaveAsNzb(std::move(selection), path);
}

void CViewCommands::OnFilterChange() {
    // The edit's current text becomes the filter, and the list is refreshed to show it.
    articles.SetFilter(FromWx(statusBar.FilterEdit().GetValue()));
    articles.RefreshList(false);
}
