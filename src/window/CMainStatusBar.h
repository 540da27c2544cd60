#pragma once
// The main window's status bar: seven panes (StatusPanes.h), the folder tabs laid over pane 0
// and the filter edit over the right part of pane 1, behind its " Filter:" label.
//
// UI thread only.
#include <wx/statusbr.h>
#include <wx/textctrl.h>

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

    CFolderTabCtrl* tabs = nullptr;
    wxTextCtrl* filterEdit = nullptr;
};
