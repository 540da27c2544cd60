#include "window/CMorlavintexView.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/tooltip.h>

#include "app/AppCore.h"
#include "store/Group.h"
#include "store/Log.h"
#include "widgets/CWxText.h"
#include "window/CListIcons.h"
#include "window/CListRows.h"
#include "window/CMenus.h"
#include "window/ListColumns.h"
#include "window/MainMenu.h"
#include "window/QueueDrag.h"

namespace {
long ListStyle(const AppCore& core) {
    return wxLC_REPORT | wxLC_VIRTUAL | (core.settings.m_ShowGridLines ? wxLC_HRULES | wxLC_VRULES : 0);
}
}  // namespace

// The size and date columns are at least as wide as their widest text in this window's font,
// which the stored widths, counted in another toolkit's pixels, may not be.
int CMorlavintexView::WidestText(int column) const {
    const char* widest = column == 2 ? "1024.00 MB" : column == 5 ? "Wed Sep 30 00:00:00 2026" : nullptr;
    return widest ? GetTextExtent(widest).x + FromDIP(16) : 0;
}

CMorlavintexView::CMorlavintexView(wxWindow* parent, AppCore& appCore, ListCommands& listCommands)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, ListStyle(appCore)),
      core(appCore),
      commands(listCommands),
      model(appCore.m_background) {
    const auto& columns = ArticleListColumns();
    const auto& widths = core.settings.m_viewColumnWidths;
    for (size_t i = 0; i < columns.size(); ++i)
        AppendColumn(ToWx(columns[i].heading), columns[i].alignRight ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                     i < widths.size() ? std::max(widths[i], WidestText(static_cast<int>(i))) : wxLIST_AUTOSIZE_USEHEADER);
    AssignImageList(CListIcons::MakeImageList(), wxIMAGE_LIST_SMALL);
    newRow.SetTextColour(wxColour(0, 0, 255));
    SetItemCount(0);
    Log("Imagelist created.\n");

    rows = RowsWindowOf(*this);
    Bind(wxEVT_LIST_CACHE_HINT, &CMorlavintexView::OnCacheHint, this);
    Bind(wxEVT_LIST_COL_CLICK, &CMorlavintexView::OnColumnClick, this);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CMorlavintexView::OnRightClick, this);
    Bind(wxEVT_LIST_BEGIN_DRAG, &CMorlavintexView::OnBeginDrag, this);
    // A range chosen with Shift changes the focused row but brings no event per row.
    for (const auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED})
        Bind(type, [this](wxListEvent& event) {
            event.Skip();
            selectionTouched = true;
        });
    rows->Bind(wxEVT_LEFT_DOWN, &CMorlavintexView::OnLeftDown, this);
    rows->Bind(wxEVT_LEFT_DCLICK, &CMorlavintexView::OnDoubleClick, this);
    rows->Bind(wxEVT_MOTION, &CMorlavintexView::OnMouseMove, this);
    // A pointer that jumps into the rows brings no motion over them, only its entry.
    rows->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (!dragging) ShowCellTip(event.GetPosition());
    });
    rows->Bind(wxEVT_LEFT_UP, &CMorlavintexView::OnLeftUp, this);
    rows->Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMorlavintexView::OnCaptureLost, this);
    rows->Bind(wxEVT_KEY_DOWN, &CMorlavintexView::OnKeyDown, this);
    rows->Bind(wxEVT_CHAR, &CMorlavintexView::OnChar, this);
    Bind(wxEVT_IDLE, &CMorlavintexView::OnIdle, this);
    Log("Listcontrol initialized.\n");
}

CMorlavintexView::~CMorlavintexView() {
    if (dragging && rows->HasCapture()) rows->ReleaseMouse();
}

void CMorlavintexView::ShowGroup(std::shared_ptr<Group> group) {
    model.Show(std::move(group));
    kept.Clear();
    selectionTouched = true;
}

void CMorlavintexView::SwitchTab(int newTab, std::shared_ptr<Group> group) {
    topRows.Remember(tab, GetTopItem());
    tab = newTab;
    ShowGroup(std::move(group));
    DeselectAll();
    ShowSortArrow();
    RefreshList(true);
    const auto [last, top] = topRows.RowsToMakeVisible(tab, GetItemCount(), GetCountPerPage());
    if (GetItemCount() > 0) {
        EnsureVisible(static_cast<long>(last));
        EnsureVisible(static_cast<long>(top));
    }
}

// The selection is taken by Id before the count changes, while the rows it names are those the
// list showed, and placed again afterwards.
void CMorlavintexView::RefreshList(bool erase) {
    KeepSelection();
    const int64_t count = model.Refresh();
    if (GetItemCount() != count) SetItemCount(static_cast<long>(count));
    FollowSelection();
    Refresh(erase);
}

void CMorlavintexView::KeepSelection() {
    selectionTouched = false;
    if (!model.Shown()) return kept.Clear();
    const int64_t count = GetSelectedItemCount();
    if (count > KeptSelection::kMostRows) return kept.LetGo();
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    const auto isSelected = [this](int64_t row) {
        return row < GetItemCount() && GetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED) != 0;
    };
    if (kept.Matches(count, isSelected, focused)) return;
    kept.Take(SelectedRows(), focused, [this](int64_t row) {
        Attachment a;
        return model.ReadRow(row, a) ? a.Id : std::string();
    });
}

// While background work holds the group its rows cannot be read: the selection stays where it
// is until the refresh at the work's end.
void CMorlavintexView::FollowSelection() {
    if (!model.Shown() || model.Busy()) return;
    const KeptSelection::Placement placement = kept.Follow(*model.Shown(), GetItemCount());
    if (!placement.moved) return;
    DeselectAll();
    for (const int64_t row : placement.selected)
        SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (placement.focused >= 0)
        SetItemState(static_cast<long>(placement.focused), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    selectionTouched = false;  // what the list selects now is the kept selection
}

void CMorlavintexView::ShowSortArrow() {
    bool ascending = true;
    const int column = model.ArrowColumn(ascending);
    ShowArrowOn(column, ascending);
}

// The arrow stands in the heading's own text: the toolkit's sort indicator is a faint mark drawn
// over the text of a right-aligned heading.
void CMorlavintexView::ShowArrowOn(int arrowColumn, bool ascending) {
    const auto& columns = ArticleListColumns();
    for (int c = 0; c < GetColumnCount() && c < static_cast<int>(columns.size()); ++c) {
        const ListColumn& column = columns[static_cast<size_t>(c)];
        const wxString heading = ToWx(c == arrowColumn ? SortedHeading(column, ascending) : column.heading);
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        GetColumn(c, item);
        if (item.GetText() == heading) continue;
        item.SetText(heading);
        SetColumn(c, item);
    }
}

wxString CMorlavintexView::OnGetItemText(long item, long column) const {
    const std::string text = model.CellText(item, static_cast<int>(column));
    return wxString::FromUTF8Unchecked(text.data(), text.size());
}

int CMorlavintexView::OnGetItemImage(long item) const { return CListIcons::ImageIndex(model.Look(item)); }

wxItemAttr* CMorlavintexView::OnGetItemAttr(long item) const { return model.Look(item).isNew ? &newRow : nullptr; }

void CMorlavintexView::OnCacheHint(wxListEvent& event) { model.CacheHint(event.GetCacheFrom(), event.GetCacheTo()); }

// The selection is dropped: the rows change places. The arrow turns at once; the rows follow
// when the sort, as background work, has ended.
void CMorlavintexView::OnColumnClick(wxListEvent& event) {
    std::string column;
    if (!model.BeginSort(event.GetColumn(), column)) return;
    DeselectAll();
    ShowArrowOn(column.empty() ? -1 : event.GetColumn(), model.Shown()->sortDirection != 0);
    commands.Sort(model.Shown(), column);
}

void CMorlavintexView::OnRightClick(wxListEvent& event) {
    if (event.GetIndex() < 0) return;
    std::unique_ptr<wxMenu> menu(MakeItemMenu());
    PopupMenu(menu.get());
}

// The walk ends at the last selected row: the toolkit's search for a further one would look at
// every row after it.
std::vector<int64_t> CMorlavintexView::SelectedRows() const {
    std::vector<int64_t> selected;
    const int64_t count = GetSelectedItemCount();
    for (long row = -1; static_cast<int64_t>(selected.size()) < count;) {
        row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (row < 0) break;
        selected.push_back(row);
    }
    return selected;
}

ListSnapshot CMorlavintexView::Selection() {
    KeepSelection();
    ListSnapshot snapshot{model.Shown(), {}, kept.Ids()};
    const int64_t count = GetSelectedItemCount();
    for (long row = -1; snapshot.rows.Count() < count;) {
        row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (row < 0) break;
        snapshot.rows.Add(row);
    }
    return snapshot;
}

ListSelection CMorlavintexView::GetSelectedAttachments() {
    ListSnapshot snapshot = Selection();
    ListSelection selection{snapshot.group, {}};
    if (snapshot.group && !snapshot.rows.Empty()) {
        wxBusyCursor wait;
        selection.rows = ReadSelected(snapshot);
    }
    return selection;
}

long CMorlavintexView::GetSelectedItem() {
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) {
        wxMessageBox("No item selected!", "Morlavintex", wxOK | wxICON_EXCLAMATION, this);
        Log("No item selected!\n");
    }
    return row;
}

// A change of every row at once brings the toolkit's events for none.
void CMorlavintexView::SelectAllRows() {
    SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    selectionTouched = true;
}

void CMorlavintexView::DeselectAll() {
    if (GetItemCount() > 0) SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    selectionTouched = true;
}

void CMorlavintexView::SelectAfterRemoving(const RowRuns& removed, bool clears) {
    if (clears)
        DeselectAll();
    else
        kept.PassOn(removed.First());
}

bool CMorlavintexView::HasRowsFocus() const {
    const wxWindow* focus = FindFocus();
    return focus == rows || focus == this;
}

long CMorlavintexView::RowAt(const wxPoint& rowsPoint, bool* inBox) const {
    int flags = 0;
    const long row = HitTest(rowsPoint, flags);
    if (inBox) *inBox = row >= 0 && CalcUnscrolledPosition(rowsPoint).x < CListIcons::kBoxWidth;
    return row;
}

void CMorlavintexView::OnLeftDown(wxMouseEvent& event) {
    bool inBox = false;
    const long row = RowAt(event.GetPosition(), &inBox);
    if (inBox) {
        if (model.ToggleFamily(row)) RefreshList(false);
    } else {
        findStartRow = row;
    }
    event.Skip();
}

// A double click on a one-part row reads it; on another row it grabs the selection. The icon
// area only expands and collapses.
void CMorlavintexView::OnDoubleClick(wxMouseEvent& event) {
    bool inBox = false;
    const long row = RowAt(event.GetPosition(), &inBox);
    if (row < 0 || inBox) return;
    Attachment a;
    if (!model.ReadRow(row, a)) return;  // a row that cannot be read is neither read nor grabbed
    if (a.parts == 1) {
        if (readMessage) readMessage(row);
        return;
    }
    commands.Grab(Selection(), false);
}

void CMorlavintexView::OnBeginDrag(wxListEvent& event) {
    if (model.Shows() != ArticleListModel::Kind::Queue) return;
    dragging = true;
    dragMoved = false;
    dragAnchor = event.GetIndex();
    if (!rows->HasCapture()) rows->CaptureMouse();
}

// Each step moves the selected rows live to where the mouse points; past the top or bottom
// edge the list moves a row at a time.
void CMorlavintexView::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    if (!dragging) return ShowCellTip(event.GetPosition());
    if (model.Busy()) return;
    const long hit = RowAt(event.GetPosition());
    const wxSize size = rows->GetClientSize();
    const long target =
        static_cast<long>(DragTarget(hit, event.GetY() >= size.y, event.GetY() < 0, GetTopItem(), GetCountPerPage()));
    if (target < 0 || target == dragAnchor) return;
    const DragPlan plan = PlanDrag(SelectedRows(), target - dragAnchor, GetItemCount());
    if (plan.moves.empty()) return;
    KeepSelection();  // the rows to move, by Id
    Freeze();
    for (const auto& [a, b] : plan.swaps) model.SwapRows(a, b);
    // A kept selection follows its rows at the refresh; one kept by row number is moved here.
    if (!kept.Kept()) {
        for (const auto& move : plan.moves) SetItemState(static_cast<long>(move.from), 0, wxLIST_STATE_SELECTED);
        for (const auto& move : plan.moves)
            SetItemState(static_cast<long>(move.to), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    dragAnchor = target;
    dragMoved = true;
    RefreshList(false);
    for (const auto& move : plan.moves) EnsureVisible(static_cast<long>(move.to));
    Thaw();
}

// Long subjects are cut short by their column; the whole text shows as a tip, as the
// toolkit's own list does not.
void CMorlavintexView::ShowCellTip(const wxPoint& rowsPoint) {
    int flags = 0;
    const long row = HitTest(rowsPoint, flags);
    int column = -1;
    const int x = CalcUnscrolledPosition(rowsPoint).x;
    for (int c = 0, left = 0; row >= 0 && c < GetColumnCount(); left += GetColumnWidth(c++))
        if (x >= left && x < left + GetColumnWidth(c)) column = c;
    std::string text;
    if (column >= 0) text = model.CellText(row, column);
    wxString tip = wxString::FromUTF8Unchecked(text.data(), text.size());
    const int room = GetColumnWidth(std::max(column, 0)) - (column == 0 ? CListIcons::kWidth : 0) - FromDIP(8);
    if (text.empty() || GetTextExtent(tip).x <= room) tip.clear();
    // Set only when it changes: setting it anew would hide the tip shown.
    const wxToolTip* shown = rows->GetToolTip();
    if (tip == (shown ? shown->GetTip() : wxString())) return;
    if (tip.empty())
        rows->UnsetToolTip();
    else
        rows->SetToolTip(tip);
}

std::string CMorlavintexView::CellTip() const {
    const wxToolTip* tip = rows->GetToolTip();
    return tip ? FromWx(tip->GetTip()) : std::string();
}

void CMorlavintexView::EndDrag() {
    dragging = false;
    if (rows->HasCapture()) rows->ReleaseMouse();
}

// A press on a selected row leaves the selection alone, so that the rows can be dragged; the
// list makes that row the only selected one when the button comes up. After a drag that moved
// rows another row sits there: the list does not get that button, and the moved rows stay the
// selection.
void CMorlavintexView::OnLeftUp(wxMouseEvent& event) {
    const bool moved = dragging && dragMoved;
    if (dragging) EndDrag();
    if (!moved) event.Skip();
}

void CMorlavintexView::OnCaptureLost(wxMouseCaptureLostEvent&) { dragging = false; }

void CMorlavintexView::PostCommand(int command) {
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(menu);
}

void CMorlavintexView::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (!event.HasAnyModifiers()) {
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return PostCommand(Cmd::Grab);
        if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) return PostCommand(Cmd::RemoveGroup);
    }
    event.Skip();
}

void CMorlavintexView::OnChar(wxKeyEvent& event) {
    const int key = event.GetUnicodeKey();
    if (key == WXK_NONE || key < ' ' || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    if (key == '+') return PostCommand(Cmd::ExpandSelected);
    if (key == '-') return PostCommand(Cmd::CollapseSelected);
    if (key == ' ') {  // the toolkit selects the focused row with it
        event.Skip();
        return;
    }
    if (GetItemCount() == 0) return;
    DeselectAll();
    SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(0);
}

void CMorlavintexView::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // Taken at once, while the list shows the rows the user chose from.
    if (selectionTouched) KeepSelection();
    const int64_t count = GetSelectedItemCount();
    if (count == shownSelectedCount) return;
    shownSelectedCount = count;
    if (onSelectionCount) onSelectionCount(count);
}
