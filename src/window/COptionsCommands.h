#pragma once
// Options... and Edit Groups on the main window: the checks before the sheet opens, the sheet
// itself (COptionsSheet over an OptionsSheet filled from the settings), and, after OK, the
// settings applied (OptionsCommands::Apply) and the window brought in line: the article list,
// the groups list, the grid lines, the slot boxes and the slot bar's height.
//
// UI thread only. The frame owns this object and outlives it.
#include <wx/event.h>

#include <string>

#include "options/OptionsCommands.h"
#include "window/OptionsWindowContext.h"

class CMainFrame;
class COptionsSheet;
struct OptionsApplied;

class COptionsCommands {
public:
    COptionsCommands(CMainFrame& frame, OptionsWindowContext context);
    COptionsCommands(const COptionsCommands&) = delete;
    COptionsCommands& operator=(const COptionsCommands&) = delete;

    // Opens the sheet at `startPage` and, on OK, applies it. Returns once the sheet has closed.
    void ShowOptions(int startPage);

    // "options ..." lines for the program's UI report while the sheet is open; "options: closed"
    // otherwise, with the keys that reach Options... in the File menu.
    std::string Report() const;

private:
    // Options: refused while work runs ("Please stop all running tasks before changing options").
    void OnOptions(wxCommandEvent&);
    // Edit Groups (the groups list's menu): the sheet at the Groups page, also while work runs.
    void OnEditGroups(wxCommandEvent&);
    void Apply(COptionsSheet& dialog, OptionsSheet& sheet);
    void ShowApplied(const OptionsApplied& applied);

    CMainFrame& frame;
    OptionsWindowContext context;
    OptionsCommands commands;
    COptionsSheet* open = nullptr;  // the sheet while it is shown
};
