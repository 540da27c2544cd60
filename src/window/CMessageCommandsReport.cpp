// CMessageCommands::Report: what the message windows show and the last box, for the GUI tests
// (the program's UI report). Texts of several lines are written on one line, "\n" for a line
// end.
#include "dialogs/CArticleProperties.h"
#include "dialogs/CPartsList.h"
#include "dialogs/CPostMessage.h"
#include "dialogs/CViewMessage.h"
#include "widgets/CWxText.h"
#include "window/CMessageCommands.h"

namespace {
constexpr long kPartRowsReported = 20;

std::string At(const wxPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

std::string Line(const std::string& key, const std::string& value) { return key + ": " + value + "\n"; }

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) line += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return line;
}

std::string IconName(long icon) {
    return icon == wxICON_ERROR ? "error" : icon == wxICON_INFORMATION ? "information" : std::to_string(icon);
}

std::string Rect(const wxRect& rect) {
    return std::to_string(rect.x) + " " + std::to_string(rect.y) + " " + std::to_string(rect.width) + " " +
           std::to_string(rect.height);
}
}  // namespace

std::string CMessageCommands::Report() const {
    std::string report;
    report += Line("boxes", std::to_string(boxes));
    report += Line("box", OneLine(lastBox.text));
    report += Line("box icon", IconName(lastBox.icon));
    report += Line("box open", std::to_string(boxOpen ? 1 : 0));

    report += Line("post window", std::to_string(postWindow ? 1 : 0));
    if (postWindow) {
        report += Line("post text", OneLine(postWindow->TextShown()));
        report += Line("post status", postWindow->StatusShown());
        report += Line("post enabled", std::to_string(postWindow->PostEnabled() ? 1 : 0));
        report += Line("post button at", At(postWindow->PostButtonCentre()));
        report += Line("post close at", At(postWindow->CloseButtonCentre()));
        report += Line("post text at", At(postWindow->TextCentre()));
    }

    report += Line("read window", std::to_string(viewMessage && viewMessage->IsShown() ? 1 : 0));
    if (viewMessage) {
        report += Line("read status", viewMessage->StatusShown());
        report += Line("read text", OneLine(viewMessage->TextShown()));
        report += Line("read reply at", At(viewMessage->ReplyButtonCentre()));
        report += Line("read close at", At(viewMessage->CloseButtonCentre()));
    }

    report += Line("properties window", std::to_string(properties->IsShown() ? 1 : 0));
    report += Line("properties dir", properties->DirectoryShown());
    const CPartsList& list = properties->List();
    report += Line("properties rows", std::to_string(list.GetItemCount()));
    for (long row = 0; row < list.GetItemCount() && row < kPartRowsReported; ++row) {
        const std::string key = "properties row " + std::to_string(row);
        std::string cells;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            cells += (column ? " | " : "") + FromWx(list.GetItemText(row, column));
        report += Line(key, cells);
        wxRect cell;
        if (list.GetSubItemRect(row, 0, cell))
            report += Line(key + " at", At(list.ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2))));
    }
    report += Line("properties client", std::to_string(properties->GetClientSize().x) + " " +
                                            std::to_string(properties->GetClientSize().y));
    std::string children;
    for (const wxRect& rect : properties->ChildRects()) children += (children.empty() ? "" : " | ") + Rect(rect);
    report += Line("properties children", children);
    return report;
}
