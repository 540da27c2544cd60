/*
 * Shows GroupsPageModel rows in a virtual report list. The control keeps no rows of its own: it
 * calls OnGetItemText and OnGetItemIsChecked for each cell as it paints. The columns come from the
 * model's kColumns table. ShowRowCount resizes and repaints the list after the model changes, and
 * two helpers give screen points over a row.
 */
#include "options/CGroupsPageList.h"

#include "options/GroupsPageModel.h"
#include "widgets/CWxText.h"

CGroupsPageList::CGroupsPageList(wxWindow* parent, GroupsPageModel& pageModel)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
      model(pageModel) {
    EnableCheckBoxes(true);
    for (const auto& column : GroupsPageModel::kColumns)
        AppendColumn(column.heading, column.rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, column.width);
}

void CGroupsPageList::ShowRowCount() {
    const long rows = static_cast<long>(model.RowCount());
    // SetItemCount runs only when the count differs. Refresh(false) repaints without erasing the
    // background, because rows may have changed even when their count did not.
    if (GetItemCount() != rows) SetItemCount(rows);
    Refresh(false);
}

wxPoint CGroupsPageList::CheckBoxCentre(long row) const {
    wxRect rect;
    GetItemRect(row, rect, wxLIST_RECT_BOUNDS);
    // The point is a fixed 14 pixels in from the row's left edge and halfway down the row.
    return ClientToScreen(wxPoint(rect.x + 14, rect.y + rect.height / 2));
}

wxPoint CGroupsPageList::NameCentre(long row) const {
    wxRect rect;
    GetItemRect(row, rect, wxLIST_RECT_BOUNDS);
    return ClientToScreen(wxPoint(rect.x + GetColumnWidth(0) / 2, rect.y + rect.height / 2));
}

wxString CGroupsPageList::OnGetItemText(long item, long column) const {
    GroupsPageModel::RowView row;
    // A column outside kColumns, or a row the model cannot give, is drawn as empty text.
    if (column < 0 || column >= static_cast<long>(GroupsPageModel::kColumns.size()) || !model.GetRow(item, row)) return {};
    return ToWx(row.texts[static_cast<size_t>(column)]);
}

bool CGroupsPageList::OnGetItemIsChecked(long item) const {
    GroupsPageModel::RowView row;
    return model.GetRow(item, row) && row.ticked;
}
