/*
 * Shows the subscribed groups as a virtual list: it stores no row texts but asks GroupListModel
 * for each cell as it paints, so RefreshGroups only has to fix the row count and repaint. Mouse
 * and key events for the rows are bound on the window RowsWindowOf returns, while selection and
 * right clicks come as list events. Keys are turned into menu commands posted to the list's
 * handler, and what a selection, double click or command does is left to the frame through the
 * hooks and commands.
 */
#include "window/CGroupsView.h"

#include <wx/menu.h>
#include <wx/time.h>

#include "app/AppCore.h"
#include "widgets/CWxText.h"
#include "window/CListRows.h"
#include "window/CMenus.h"
#include "window/ListColumns.h"
#include "window/MainMenu.h"

namespace {
long GroupListStyle(const AppCore& core) {
    // Grid lines follow the ShowGridLines setting as it is when the list is made.
    return wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER |
           (core.settings.m_ShowGridLines ? wxLC_HRULES | wxLC_VRULES : 0);
}
}  // namespace

CGroupsView::CGroupsView(wxWindow* parent, AppCore& appCore)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, GroupListStyle(appCore)),
      core(appCore),
      model(appCore.settings.m_subscribedGroups) {
    const auto& columns = GroupListColumns();
    const auto& widths = core.settings.m_groupsColumnWidths;
    // A column with no stored width is sized to fit its heading.
    for (size_t i = 0; i < columns.size(); ++i)
        AppendColumn(ToWx(columns[i].heading), wxLIST_FORMAT_LEFT,
                     i < widths.size() ? widths[i] : wxLIST_AUTOSIZE_USEHEADER);
    SetItemCount(static_cast<long>(model.RowCount()));
    rows = RowsWindowOf(*this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &CGroupsView::OnSelected, this);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CGroupsView::OnRightClick, this);
    rows->Bind(wxEVT_LEFT_DCLICK, &CGroupsView::OnDoubleClick, this);
    rows->Bind(wxEVT_KEY_DOWN, &CGroupsView::OnKeyDown, this);
    rows->Bind(wxEVT_CHAR, &CGroupsView::OnChar, this);
}

std::shared_ptr<Group> CGroupsView::SelectedGroup() const { return model.GroupAt(SelectedRow()); }

long CGroupsView::SelectedRow() const { return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

void CGroupsView::SelectRow(long row) {
    // A row outside the list is ignored, with no selection change.
    if (row < 0 || row >= GetItemCount()) return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

void CGroupsView::RefreshGroups() {
    // SetItemCount runs only when the count differs; the repaint happens either way.
    if (GetItemCount() != model.RowCount()) SetItemCount(static_cast<long>(model.RowCount()));
    Refresh();
}

bool CGroupsView::HasRowsFocus() const {
    const wxWindow* focus = FindFocus();
    return focus == rows || focus == this;
}

wxString CGroupsView::OnGetItemText(long item, long column) const {
    const std::string text = model.CellText(item, static_cast<int>(column));
    // The model's text is taken as UTF-8 without validation.
    return wxString::FromUTF8Unchecked(text.data(), text.size());
}

void CGroupsView::OnSelected(wxListEvent& event) {
    if (auto group = model.GroupAt(event.GetIndex()); group && onGroupSelected) onGroupSelected(group);
}

void CGroupsView::OnRightClick(wxListEvent& event) {
    // A right click outside any row opens no menu; the menu is freed once PopupMenu returns.
    if (event.GetIndex() < 0) return;
    std::unique_ptr<wxMenu> menu(MakeGroupMenu());
    PopupMenu(menu.get());
}

void CGroupsView::OnDoubleClick(wxMouseEvent& event) {
    int flags = 0;
    if (HitTest(event.GetPosition(), flags) >= 0 && onScan) onScan();
}

// Delete removes the group (the frame decides by the focus); Enter grabs as everywhere else.
void CGroupsView::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    int command = 0;
    if (!event.HasAnyModifiers()) {
        if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) command = Cmd::RemoveGroup;
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) command = Cmd::Grab;
    }
    if (command == 0) {
        event.Skip();
        return;
    }
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(this);
    // Posted, not processed, so the command runs after this key handler has returned; the list as
    // event object lets the frame tell where it came from.
    GetEventHandler()->AddPendingEvent(menu);
}

// The toolkit's own type-ahead selects by a name's beginning; here only a whole name selects.
void CGroupsView::OnChar(wxKeyEvent& event) {
    const int key = event.GetUnicodeKey();
    // Only printable ASCII from '!' to '~' without Ctrl or Alt goes to the model; space, control
    // keys and the rest keep their default handling.
    if (key == WXK_NONE || key <= ' ' || key > 0x7e || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    // The model gets each character with the local time in milliseconds and answers a row to
    // select, or a negative number for none.
    const int64_t row = model.Type(static_cast<char>(key), wxGetLocalTimeMillis().GetValue());
    if (row >= 0) SelectRow(static_cast<long>(row));
}
