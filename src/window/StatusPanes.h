#pragma once
// The seven panes of the main window's status bar, left to right.
#include <string>
#include <vector>

struct StatusPane {
    std::string text;  // the first text
    int width = 0;     // pixels; kTabsWidth: as wide as the tabs; kStretch: the rest of the bar
    bool flat = false; // no border
    bool shrinks = false;  // gives way to the message pane on a narrow bar
    // The longest text the pane shows in practice: a shrinking pane never gets narrower than
    // this text needs while the bar has room for it.
    std::string widestText;
};

constexpr int kTabsWidth = 0;
constexpr int kStretch = -1;
constexpr int kFilterPane = 1;
constexpr int kMessagePane = 2;   // every general status text
constexpr int kSelectionPane = 3; // "%d Sel."
constexpr int kSpeedPane = 4;     // "Speed: %d KB/s"
constexpr int kTotalPane = 5;     // "MB: %d"
constexpr int kTasksPane = 6;     // "%d Tasks / %d MB / %d:%.2d ETA"

// What the message pane shows once a menu closes or the pointer leaves the tool bar, in place
// of the command prompt it showed.
constexpr const char* kIdleMessage = " ";

const std::vector<StatusPane>& StatusPanes();

// The message pane keeps this much while the shrinking panes can still give way.
constexpr int kMinMessageWidth = 360;

// The width of every pane on a bar `barWidth` pixels wide whose tabs need `tabsWidth`: the panes'
// own widths, the message pane taking the rest. Where that would leave the message pane less
// than kMinMessageWidth, the shrinking panes (the four on its right) give way in proportion to
// what each can spare down to its readable width (`readable`, one entry per pane: the width its
// widestText needs; 0 where none is given); once they are all at that width the message pane
// takes what is left, down to nothing. Only on a bar too narrow even for that do the shrinking
// panes go below their readable widths, in proportion.
std::vector<int> StatusPaneWidths(int barWidth, int tabsWidth, const std::vector<int>& readable = {});

// The tab texts of pane 0.
constexpr const char* kTabTexts = "  List  \n Queue \n Log ";
