#pragma once
// The main window's status bar: seven panes (StatusPanes.h), the folder tabs laid over pane 0
// and the filter edit over the right part of pane 1, behind its " Filter:" label.
//
// UI thread only.
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <vector>

#include "window/CFolderTabCtrl.h"

class CMainStatusBar : public wxStatusBar {
public:
    static constexpr int kFilterEditId = 232;
    static constexpr int kTabsId = 1;

    CMainStatusBar(wxWindow* parent, CFolderTabCtrl::TabChanged onTabChanged);

    CFolderTabCtrl& Tabs() { return *tabs; }
    wxTextCtrl& FilterEdit() { return *filterEdit; }

private:
    void OnSize(wxSizeEvent& event);
    void PlaceChildren();
    // The widths of the panes at this bar's width.
    std::vector<int> PaneWidths() const;

    CFolderTabCtrl* tabs = nullptr;
    wxTextCtrl* filterEdit = nullptr;
    std::vector<int> readableWidths;  // what each pane's widest text needs, in this bar's font
};
