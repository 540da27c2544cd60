#pragma once
// The main window's commands on its two lists, bound onto the frame's command ids: Scan, the
// grab commands, Reset and Remove Group, Browse Dir, Select All, Remove From List, Copy
// Subjects, Jump to URL, Expand and Collapse, Version History, Open NZB File and Save Selection
// as NZB file; and the wiring between the groups list, the article list, the folder tabs and
// the filter edit. What the commands decide lives in ListCommands and GroupCommands; this class
// keeps the dialogs, the clipboard and the desktop's opener.
//
// UI thread only.
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

#include "window/GroupCommands.h"
#include "window/ListCommands.h"
#include "window/ViewContext.h"

class CGroupsView;
class CMainStatusBar;
class CMorlavintexView;
class Group;

class CViewCommands {
public:
    CViewCommands(wxFrame& frame, ViewContext context, ListCommands& listCommands, CGroupsView& groups,
                  CMorlavintexView& articles, CMainStatusBar& statusBar);
    ~CViewCommands();
    CViewCommands(const CViewCommands&) = delete;
    CViewCommands& operator=(const CViewCommands&) = delete;

    // Whether a command is one of these, and whether it is enabled now.
    static bool Handles(int command);
    bool Enabled(int command) const;

    // The current group of the program: the groups list's selected group, opened (also when the
    // opening failed); null when no group is selected.
    std::shared_ptr<Group> GetCurrentGroup();
    // The folder tabs are about to show `newTab`: the article list shows its group.
    void OnTabChanged(int newTab);
    // At start-up: the Queue tab when the queue holds rows.
    void ShowQueueIfItHoldsRows();
    // The lists re-read their rows (after work, on UiPort::refreshList and the statistics tick).
    void OnAppRefresh();

    // What the lists show, as "key: value" lines for the program's UI report (GUI tests): the
    // tabs, the groups, the shown group's visible rows with their texts, states and screen
    // positions, the headings' positions and whether background work runs.
    std::string Report();

    // Grab! on the list's selection, as its command gives it (ListCommands::GrabNow).
    ListCommands::GrabStart GrabNow();

    // Set by the frame: imports an NZB file (Open NZB File hands each chosen file to it).
    std::function<void(const std::string& path)> importNzb;

private:
    void OnGroupSelected(const std::shared_ptr<Group>& group);
    void OnScan(wxCommandEvent&);
    void OnGrab(wxCommandEvent& event);
    void OnResetGroup(wxCommandEvent&);
    void OnRemoveGroup(wxCommandEvent&);
    void OnBrowseDir(wxCommandEvent&);
    void OnSelectAll(wxCommandEvent&);
    void OnRemoveFromList(wxCommandEvent&);
    void OnCopySubjects(wxCommandEvent&);
    void OnJumpToUrl(wxCommandEvent&);
    void OnExpand(wxCommandEvent& event);
    void OnVersionHistory(wxCommandEvent&);
    void OnOpenNzbFile(wxCommandEvent&);
    void OnSaveSelectionAsNzb(wxCommandEvent&);
    void OnFilterChange();
    void SetMessageText(const std::string& text);
    void NoItemSelected();
    // Opens a download directory with the desktop's file browser, when it is one.
    void BrowseDirectory(const std::string& directory);

    wxFrame& frame;
    ViewContext context;
    ListCommands& listCommands;
    GroupCommands groupCommands;
    CGroupsView& groups;
    CMorlavintexView& articles;
    CMainStatusBar& statusBar;
    // Typing in the filter edit applies once the typing pauses: a filter on a large group
    // counts its rows anew. The timer has no owner: it tells itself.
    wxTimer filterPause;
};
