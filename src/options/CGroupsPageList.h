#pragma once
// The groups page's list: a virtual report list with a check box per row over a
// GroupsPageModel (the group-list store is the model; rows are fetched as they are drawn).
// It only draws rows and sets its item count; the page handles its events.
//
// UI thread only. The model outlives the list (the page owns both).
#include <wx/listctrl.h>

#include <cstdint>

class GroupsPageModel;

class CGroupsPageList : public wxListCtrl {
public:
    CGroupsPageList(wxWindow* parent, GroupsPageModel& model);

    // The item count follows the model's row count; the rows are painted anew.
    void ShowRowCount();
    // The screen centre of a row's check box, and of its name (for the GUI tests' clicks); the
    // row must be visible.
    wxPoint CheckBoxCentre(long row) const;
    wxPoint NameCentre(long row) const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    bool OnGetItemIsChecked(long item) const override;

private:
    GroupsPageModel& model;
};
