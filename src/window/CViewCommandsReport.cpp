// CViewCommands::Report: what the two lists show, for the GUI tests (the program's UI report).
#include <wx/listctrl.h>

#include "app/BackgroundWork.h"
#include "store/Group.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CWxText.h"
#include "window/CGroupsView.h"
#include "window/CListIcons.h"
#include "window/CMainStatusBar.h"
#include "window/CMorlavintexView.h"
#include "window/CViewCommands.h"
#include "window/ReportLine.h"

namespace {
constexpr long kRowsReported = 40;

// The middle of a row's cell in screen coordinates.
wxPoint CellCentre(const wxListCtrl& list, long row, long column) {
    wxRect cell;
    // A cell the control cannot measure reports the point (0, 0) instead of a screen position.
    if (!list.GetSubItemRect(row, column, cell)) return {};
    return list.ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
}
}  // namespace

std::string CViewCommands::Report() {
    std::string report;
    auto& tabs = statusBar.Tabs();
    report += ReportLine("tab", std::to_string(tabs.Current()));
    // Three folder tabs are reported, indexes 0 to 2; each point is the tab's centre, converted
    // from the tab strip's client coordinates to the screen.
    for (int tab = 0; tab < 3; ++tab) report += ReportLine("tab " + std::to_string(tab) + " at", ScreenPointText(tabs.ClientToScreen(tabs.TabCentre(tab))));
    // The point lies 10 pixels right of and 5 pixels below the filter edit's top-left corner, so
    // it falls inside the edit rather than on its border.
    report += ReportLine("filter at", ScreenPointText(statusBar.FilterEdit().GetScreenRect().GetLeftTop() + wxPoint(10, 5)));
    // Both flags are written as 1 or 0.
    report += ReportLine("busy", std::to_string(context.groups.background.Busy() ? 1 : 0));
    report += ReportLine("work running", std::to_string(context.groups.workIsRunning() ? 1 : 0));

    report += ReportLine("groups", std::to_string(groups.GetItemCount()));
    for (long row = 0; row < groups.GetItemCount() && row < kRowsReported; ++row) {
        const std::string key = "group " + std::to_string(row);
        // Each group row gives the texts of its columns 0 and 2, joined by a bar.
        report += ReportLine(key, FromWx(groups.GetItemText(row, 0)) + " | " + FromWx(groups.GetItemText(row, 2)));
        report += ReportLine(key + " at", ScreenPointText(CellCentre(groups, row, 0)));
    }
    report += ReportLine("group selected", std::to_string(groups.SelectedRow()));

    const auto& shown = articles.ShownGroup();
    report += ReportLine("list shows", shown ? shown->Name() : "(none)");
    report += ReportLine("list rows", std::to_string(articles.GetItemCount()));
    report += ReportLine("list top", std::to_string(articles.GetTopItem()));
    report += ReportLine("list per page", std::to_string(articles.GetCountPerPage()));
    report += ReportLine("selected", std::to_string(articles.GetSelectedItemCount()));
    // The status bar's field with index 3 is reported under the key "selected pane".
    report += ReportLine("selected pane", FromWx(statusBar.GetStatusText(3)));
    report += ReportLine("list tip", articles.CellTip());
    // The headings lie above the first row.
    wxRect first;
    // The headings span from client y 0 down to the top row, so half that row's y is their middle;
    // with no rows, or a row whose rectangle cannot be read, 10 pixels is used.
    const int headingMiddle =
        articles.GetItemCount() > 0 && articles.GetItemRect(articles.GetTopItem(), first) ? first.y / 2 : 10;
    // x adds up the widths of the columns before this one, so each heading's centre is x plus half
    // its own width: with widths 200 and 80, heading 1 is centred at x 240.
    for (int column = 0, x = 0; column < articles.GetColumnCount(); x += articles.GetColumnWidth(column++)) {
        wxListItem heading;
        // The control is asked for the heading's text only.
        heading.SetMask(wxLIST_MASK_TEXT);
        articles.GetColumn(column, heading);
        report += ReportLine("header " + std::to_string(column), FromWx(heading.GetText()));
        report += ReportLine("header " + std::to_string(column) + " at",
                       ScreenPointText(articles.ClientToScreen(wxPoint(x + articles.GetColumnWidth(column) / 2, headingMiddle))));
    }
    const long top = articles.GetTopItem();
    // Rows are reported from the top visible row onward; the row >= 0 test skips the loop when
    // GetTopItem gives a negative value.
    for (long row = top; row >= 0 && row < articles.GetItemCount() && row < top + kRowsReported; ++row) {
        const std::string key = "list row " + std::to_string(row);
        std::string cells;
        for (int column = 0; column < articles.GetColumnCount(); ++column)
            cells += (column ? " | " : "") + FromWx(articles.GetItemText(row, column));
        report += ReportLine(key, cells);
        Attachment a;
        // The row's Attachment supplies its state, which is reported as a number.
        articles.ReadRow(row, a);
        report += ReportLine(key + " state", std::to_string(a.state));
        report += ReportLine(key + " selected", std::to_string(articles.GetItemState(row, wxLIST_STATE_SELECTED) ? 1 : 0));
        report += ReportLine(key + " at", ScreenPointText(CellCentre(articles, row, 0)));
        wxRect bounds;
        // The box point lies half the icon box's width in from the row's left edge, at its
        // vertical middle; a row whose rectangle cannot be read gets no box line.
        if (articles.GetItemRect(row, bounds))
            report += ReportLine(key + " box at", ScreenPointText(articles.ClientToScreen(bounds.GetPosition() +
                                                                       wxPoint(CListIcons::kBoxWidth / 2, bounds.height / 2))));
    }
    return report;
}
