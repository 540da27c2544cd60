// CMessageCommands::Report: what the message windows show and the last box, for the GUI tests
// (the program's UI report). Texts of several lines are written on one line, "\n" for a line
// end.
#include "dialogs/CArticleProperties.h"
#include "dialogs/CPartsList.h"
#include "dialogs/CPostMessage.h"
#include "dialogs/CViewMessage.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CWxText.h"
#include "window/CMessageCommands.h"
#include "window/ReportLine.h"

namespace {
// Caps how many part rows get their own lines; the "properties rows" line still gives the full
// count.
constexpr long kPartRowsReported = 20;

// Escapes each line feed and carriage return as a backslash and a letter, so a text of several
// lines stays on one report line: "a", CR, LF, "b" becomes a\r\nb.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) line += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return line;
}

// Only the error and information icons are named; any other icon value, including the 0 of a box
// never shown, is written as its number.
std::string IconName(long icon) {
    return icon == wxICON_ERROR ? "error" : icon == wxICON_INFORMATION ? "information" : std::to_string(icon);
}

// Written as "x y width height", space-separated.
std::string Rect(const wxRect& rect) {
    return std::to_string(rect.x) + " " + std::to_string(rect.y) + " " + std::to_string(rect.width) + " " +
           std::to_string(rect.height);
}
}  // namespace

std::string CMessageCommands::Report() const {
    std::string report;
    report += ReportLine("boxes", std::to_string(boxes));
    report += ReportLine("box", OneLine(lastBox.text));
    report += ReportLine("box icon", IconName(lastBox.icon));
    report += ReportLine("box open", std::to_string(boxOpen ? 1 : 0));

    // The post window's fields exist only while its modal loop runs, so they are listed only then.
    report += ReportLine("post window", std::to_string(postWindow ? 1 : 0));
    if (postWindow) {
        report += ReportLine("post text", OneLine(postWindow->TextShown()));
        report += ReportLine("post status", postWindow->StatusShown());
        report += ReportLine("post enabled", std::to_string(postWindow->PostEnabled() ? 1 : 0));
        report += ReportLine("post button at", ScreenPointText(postWindow->PostButtonCentre()));
        report += ReportLine("post close at", ScreenPointText(postWindow->CloseButtonCentre()));
        report += ReportLine("post text at", ScreenPointText(postWindow->TextCentre()));
    }

    // The read window counts as open only when it exists and is shown, but its status, text and
    // button points are listed whenever it exists, hidden or not.
    report += ReportLine("read window", std::to_string(viewMessage && viewMessage->IsShown() ? 1 : 0));
    if (viewMessage) {
        report += ReportLine("read status", viewMessage->StatusShown());
        report += ReportLine("read text", OneLine(viewMessage->TextShown()));
        report += ReportLine("read reply at", ScreenPointText(viewMessage->ReplyButtonCentre()));
        report += ReportLine("read close at", ScreenPointText(viewMessage->CloseButtonCentre()));
    }

    // The Properties window is made in the constructor, so it is used here without a null check.
    report += ReportLine("properties window", std::to_string(properties->IsShown() ? 1 : 0));
    report += ReportLine("properties dir", properties->DirectoryShown());
    const CPartsList& list = properties->List();
    report += ReportLine("properties rows", std::to_string(list.GetItemCount()));
    // Each row lists its cells in column order, joined by " | ".
    for (long row = 0; row < list.GetItemCount() && row < kPartRowsReported; ++row) {
        const std::string key = "properties row " + std::to_string(row);
        std::string cells;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            cells += (column ? " | " : "") + FromWx(list.GetItemText(row, column));
        report += ReportLine(key, cells);
        wxRect cell;
        // The row's click point is the screen centre of its first-column cell; the line is left
        // out when the list gives no rectangle for it.
        if (list.GetSubItemRect(row, 0, cell))
            report += ReportLine(key + " at", ScreenPointText(list.ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2))));
    }
    report += ReportLine("properties client", std::to_string(properties->GetClientSize().x) + " " +
                                            std::to_string(properties->GetClientSize().y));
    std::string children;
    // Child rectangles are joined by " | "; with no children the value is empty.
    for (const wxRect& rect : properties->ChildRects()) children += (children.empty() ? "" : " | ") + Rect(rect);
    report += ReportLine("properties children", children);
    return report;
}
