#pragma once
// The groups list: the upper pane of the main window's splitter, one row per subscribed group
// (GroupListModel over AppCore's m_subscribedGroups), single selection. Selecting a row makes
// that group the current group of the whole program (the frame shows it on the List tab); a
// double click scans it; a right click opens the group menu; Delete removes it (the frame
// decides by the focus); typing a group's whole name selects it.
//
// UI thread only.
#include <wx/listctrl.h>

#include <functional>
#include <memory>

#include "window/GroupListModel.h"

class AppCore;
class Group;

class CGroupsView : public wxListCtrl {
public:
    CGroupsView(wxWindow* parent, AppCore& core);

    // The selected row's group (not opened), or null.
    std::shared_ptr<Group> SelectedGroup() const;
    long SelectedRow() const;
    void SelectRow(long row);
    // The row count follows the subscribed groups; the rows are painted anew.
    void RefreshGroups();
    wxWindow* RowsWindow() const { return rows; }
    bool HasRowsFocus() const;

    // Hooks the frame sets: a row became selected (its group); a row was double-clicked.
    std::function<void(std::shared_ptr<Group> group)> onGroupSelected;
    std::function<void()> onScan;

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    void OnSelected(wxListEvent& event);
    void OnRightClick(wxListEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    AppCore& core;
    GroupListModel model;
    wxWindow* rows = nullptr;
};
