// CTransferCommands::Report: what the transfer controls show, for the GUI tests (the program's
// UI report).
#include <ctime>

#include "slots/RunState.h"
#include "dialogs/CGrabAtDialog.h"
#include "widgets/CWxText.h"
#include "window/CMainStatusBar.h"
#include "window/CTransferCommands.h"
#include "window/MainMenu.h"
#include "window/ReportLine.h"
#include "window/StatusPanes.h"

// Builds the report from ReportLine calls in a fixed order, with flags written as 1 or 0 so tests
// can compare plain text.
std::string CTransferCommands::Report() const {
    std::string report;
    report += ReportLine("paused", std::to_string(control.Paused() ? 1 : 0));
    report += ReportLine("stop enabled", std::to_string(Enabled(Cmd::Stop) ? 1 : 0));
    report += ReportLine("stats timer", std::to_string(statsTimer.IsRunning() ? 1 : 0));
    report += ReportLine("total bytes", std::to_string(context.run.m_totalBytes.load()));
    report += ReportLine("speed pane", FromWx(statusBar.GetStatusText(kSpeedPane)));
    report += ReportLine("total pane", FromWx(statusBar.GetStatusText(kTotalPane)));
    report += ReportLine("tasks pane", FromWx(statusBar.GetStatusText(kTasksPane)));
    // The pixel width of each of the three panes, read from the status bar's field rectangles.
    for (int pane : {kSpeedPane, kTotalPane, kTasksPane}) {
        wxRect rect;
        statusBar.GetFieldRect(pane, rect);
        report += ReportLine("pane " + std::to_string(pane) + " width", std::to_string(rect.width));
    }
    // The dialog's points are reported only while Grab At's dialog is on screen, since
    // grabAtDialog is null at all other times.
    if (grabAtDialog) {
        const wxRect time = grabAtDialog->TimeRect();
        // A point 8 pixels inside the left edge of the time rectangle and halfway down: a
        // rectangle at (300, 200) sized 80x24 gives "308 212".
        report += ReportLine("grab at dialog time at", std::to_string(time.x + 8) + " " + std::to_string(time.y + time.height / 2));
        // FindWindow returns null when no OK button is found, and the line is then left out.
        if (const wxWindow* ok = grabAtDialog->FindWindow(wxID_OK)) {
            const wxRect button = ok->GetScreenRect();
            report += ReportLine("grab at dialog ok at", std::to_string(button.x + button.width / 2) + " " +
                                                      std::to_string(button.y + button.height / 2));
        }
    }
    // The armed target in epoch seconds, or "none"; the "now" line that follows lets a test
    // compare the two.
    report += ReportLine("grab at", grabAt.Armed() ? std::to_string(grabAt.Target()) : "none");
    report += ReportLine("now", std::to_string(static_cast<long long>(std::time(nullptr))));
    return report;
}
