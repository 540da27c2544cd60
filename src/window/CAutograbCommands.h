#pragma once
// Autograb All on the main window: the command starts Autograb (AppCore), which runs on a thread
// of its own; the command is enabled only while no work runs (AppCore::WorkIsRunning: slot
// threads, Autograb, background jobs). Autograb asks through UiPort to see the group it works
// on: ShowGroup selects the group in the groups list and shows it on the List tab, with every
// row selected once it grabs them.
//
// UI thread only.
#include <wx/frame.h>

#include <string>

#include "window/AutograbContext.h"

class CGroupsView;
class CMainStatusBar;
class CMorlavintexView;

class CAutograbCommands {
public:
    CAutograbCommands(wxFrame& frame, AutograbContext context, CGroupsView& groups, CMorlavintexView& articles,
                      CMainStatusBar& statusBar);
    CAutograbCommands(const CAutograbCommands&) = delete;
    CAutograbCommands& operator=(const CAutograbCommands&) = delete;

    static bool Handles(int command);
    bool Enabled(int command) const;

    // Shows the subscribed group of that name on the List tab; with `allRowsSelected`, with
    // every row it lists selected. A group no longer subscribed is not shown.
    void ShowGroup(const std::string& name, bool allRowsSelected);

    // Whether the command is enabled and Autograb runs, for the program's UI report.
    std::string Report() const;

private:
    void OnAutograbAll(wxCommandEvent&);

    AutograbContext context;
    CGroupsView& groups;
    CMorlavintexView& articles;
    CMainStatusBar& statusBar;
};
