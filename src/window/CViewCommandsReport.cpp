// CViewCommands::Report: what the two lists show, for the GUI tests (the program's UI report).
#include <wx/listctrl.h>

#include "app/BackgroundWork.h"
#include "store/Group.h"
#include "window/CGroupsView.h"
#include "window/CListIcons.h"
#include "window/CMainStatusBar.h"
#include "window/CMorlavintexView.h"
#include "window/CViewCommands.h"

namespace {
constexpr long kRowsReported = 40;

std::string At(const wxPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

std::string Line(const std::string& key, const std::string& value) { return key + ": " + value + "\n"; }

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// The middle of a row's cell in screen coordinates.
wxPoint CellCentre(const wxListCtrl& list, long row, long column) {
    wxRect cell;
    if (!list.GetSubItemRect(row, column, cell)) return {};
    return list.ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
}
}  // namespace

std::string CViewCommands::Report() {
    std::string report;
    auto& tabs = statusBar.Tabs();
    report += Line("tab", std::to_string(tabs.Current()));
    for (int tab = 0; tab < 3; ++tab) report += Line("tab " + std::to_string(tab) + " at", At(tabs.ClientToScreen(tabs.TabCentre(tab))));
    report += Line("filter at", At(statusBar.FilterEdit().GetScreenRect().GetLeftTop() + wxPoint(10, 5)));
    report += Line("busy", std::to_string(context.groups.background.Busy() ? 1 : 0));
    report += Line("work running", std::to_string(context.groups.workIsRunning() ? 1 : 0));

    report += Line("groups", std::to_string(groups.GetItemCount()));
    for (long row = 0; row < groups.GetItemCount() && row < kRowsReported; ++row) {
        const std::string key = "group " + std::to_string(row);
        report += Line(key, Utf8(groups.GetItemText(row, 0)) + " | " + Utf8(groups.GetItemText(row, 2)));
        report += Line(key + " at", At(CellCentre(groups, row, 0)));
    }
    report += Line("group selected", std::to_string(groups.SelectedRow()));

    const auto& shown = articles.ShownGroup();
    report += Line("list shows", shown ? shown->Name() : "(none)");
    report += Line("list rows", std::to_string(articles.GetItemCount()));
    report += Line("list top", std::to_string(articles.GetTopItem()));
    report += Line("list per page", std::to_string(articles.GetCountPerPage()));
    report += Line("selected", std::to_string(articles.GetSelectedItemCount()));
    report += Line("selected pane", Utf8(statusBar.GetStatusText(3)));
    report += Line("list tip", articles.CellTip());
    // The headings lie above the first row.
    wxRect first;
    const int headingMiddle =
        articles.GetItemCount() > 0 && articles.GetItemRect(articles.GetTopItem(), first) ? first.y / 2 : 10;
    for (int column = 0, x = 0; column < articles.GetColumnCount(); x += articles.GetColumnWidth(column++)) {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        articles.GetColumn(column, heading);
        report += Line("header " + std::to_string(column), Utf8(heading.GetText()));
        report += Line("header " + std::to_string(column) + " at",
                       At(articles.ClientToScreen(wxPoint(x + articles.GetColumnWidth(column) / 2, headingMiddle))));
    }
    const long top = articles.GetTopItem();
    for (long row = top; row >= 0 && row < articles.GetItemCount() && row < top + kRowsReported; ++row) {
        const std::string key = "list row " + std::to_string(row);
        std::string cells;
        for (int column = 0; column < articles.GetColumnCount(); ++column)
            cells += (column ? " | " : "") + Utf8(articles.GetItemText(row, column));
        report += Line(key, cells);
        Attachment a;
        articles.ReadRow(row, a);
        report += Line(key + " state", std::to_string(a.state));
        report += Line(key + " selected", std::to_string(articles.GetItemState(row, wxLIST_STATE_SELECTED) ? 1 : 0));
        report += Line(key + " at", At(CellCentre(articles, row, 0)));
        wxRect bounds;
        if (articles.GetItemRect(row, bounds))
            report += Line(key + " box at", At(articles.ClientToScreen(bounds.GetPosition() +
                                                                       wxPoint(CListIcons::kBoxWidth / 2, bounds.height / 2))));
    }
    return report;
}
