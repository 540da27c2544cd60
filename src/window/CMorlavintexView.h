#pragma once
// The article list: the lower pane of the main window's splitter, a virtual report list over the
// shown group (a newsgroup on the List tab, the queue, the log). Every cell is asked of
// ArticleListModel when it is painted; the widget holds no rows.
//
// It sorts the shown group when a heading is clicked, expands or collapses a multigroup when
// its box is clicked, grabs on a double click (or reads a one-part message, readMessage), opens
// the "&Item" menu on a right click, lets the queue be reordered by dragging, and keeps the
// selection count pane in step. Keys: Enter grabs, Delete removes (the frame decides what),
// "+" and "-" expand and collapse the selected parents, and every other printable key selects
// the first row (the toolkit's own type-ahead would read every row on each key).
//
// The toolkit keeps the selection and the focused row by row number; the view keeps them on the
// rows themselves (KeptSelection): each refresh finds the chosen rows again after rows above them
// came or went, and selects them where they are now.
//
// UI thread only. Long work goes through ListCommands as background work; while it changes
// the shown group the list shows the rows it has cached.
#include <wx/listctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "slots/ListSelection.h"
#include "window/ArticleListModel.h"
#include "window/KeptSelection.h"
#include "window/ListCommands.h"
#include "window/TabTopRows.h"

class AppCore;
class Group;

class CMorlavintexView : public wxListCtrl {
public:
    CMorlavintexView(wxWindow* parent, AppCore& core, ListCommands& commands);
    ~CMorlavintexView() override;

    // --- what it shows ---
    // The shown group (null: an empty list); set by the groups list and the tabs.
    const std::shared_ptr<Group>& ShownGroup() const { return model.Shown(); }
    void ShowGroup(std::shared_ptr<Group> group);
    const ArticleListModel& Model() const { return model; }
    // The folder tab the list belongs to: 0 List, 1 Queue, 2 Log.
    int CurrentTab() const { return tab; }
    // The tab switch: the old tab's top row is kept, `group` is shown (the List tab's current
    // group, the queue or the log), the selection dropped, and the new tab's top row brought
    // back. The log shows no sort arrow.
    void SwitchTab(int newTab, std::shared_ptr<Group> group);
    // Brings the list in step with the shown group and repaints it.
    void RefreshList(bool erase = false);
    // The filter edit's text; it applies to a newsgroup at the next RefreshList.
    void SetFilter(const std::string& text) { model.SetFilter(text); }
    // Shows the shown group's sort arrow on its column's heading (none for the log).
    void ShowSortArrow();

    // --- the selection ---
    // The shown group and the selected rows (with their Ids while the selection is kept on its
    // rows), as a command takes them.
    ListSnapshot Selection();
    // The selected rows read now, in ascending row order (unreadable rows left out); no rows
    // when none is selected.
    ListSelection GetSelectedAttachments();
    // The first selected row; -1 after telling the user "No item selected!".
    long GetSelectedItem();
    int64_t SelectedCount() const { return GetSelectedItemCount(); }
    // A row of the shown group as the list shows it; false when it cannot be read.
    bool ReadRow(long row, Attachment& out) { return model.ReadRow(row, out); }
    void SelectAllRows();
    void DeselectAll();
    // After a command took the selected rows `removed` out of the list: with `clears` (several
    // rows) nothing stays selected; one row, once it has gone, hands the selection on to the row
    // that takes its place (KeptSelection::PassOn), and a row that stays stays selected.
    void SelectAfterRemoving(const RowRuns& removed, bool clears);
    // The row where the next Find starts: the row last clicked (-1 none).
    long FindStartRow() const { return findStartRow; }
    void SetFindStartRow(long row) { findStartRow = row; }

    // The window of the rows (it has the keyboard focus, not the list itself).
    wxWindow* RowsWindow() const { return rows; }
    // The tip shown over the rows now: the whole text of a cell under the mouse that its column
    // cuts short, empty otherwise.
    std::string CellTip() const;
    bool HasRowsFocus() const;

    // Hooks the frame sets: the selected count changed; Read Message of a one-part row.
    std::function<void(int64_t count)> onSelectionCount;
    std::function<void(long row)> readMessage;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void OnCacheHint(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnRightClick(wxListEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnIdle(wxIdleEvent& event);
    void EndDrag();
    // The sort arrow on the heading of `column` (none for -1), pointing up when ascending.
    void ShowArrowOn(int column, bool ascending);
    int WidestText(int column) const;
    void PostCommand(int command);
    // The row under a point of the rows window, and whether the point lies in the row's
    // expand box; -1 when no row is there.
    long RowAt(const wxPoint& rowsPoint, bool* inBox = nullptr) const;
    // Shows the whole text of the cell under a point of the rows window as the rows' tip when the
    // column cuts it short.
    void ShowCellTip(const wxPoint& rowsPoint);
    // The selected rows, ascending.
    std::vector<int64_t> SelectedRows() const;
    // Brings the kept selection in step with the toolkit's after the user changed it: the Ids
    // of newly selected rows are those the list shows.
    void KeepSelection();
    // After the rows changed: selects and focuses the kept rows where they are now.
    void FollowSelection();

    AppCore& core;
    ListCommands& commands;
    mutable ArticleListModel model;
    wxWindow* rows = nullptr;
    TabTopRows topRows;
    int tab = 0;
    long findStartRow = 0;
    bool dragging = false;
    bool dragMoved = false;  // the drag under way has moved rows
    long dragAnchor = 0;
    KeptSelection kept;
    bool selectionTouched = false;  // the toolkit changed the selection or the focus since the last take
    int64_t shownSelectedCount = -1;
    mutable wxItemAttr newRow;
};
