#include "window/StatusPanes.h"

#include <algorithm>
#include <cstdint>

const std::vector<StatusPane>& StatusPanes() {
    static const std::vector<StatusPane> panes = {
        {"", kTabsWidth, true, false}, {" Filter:", 200, false, false}, {"Ready...", kStretch, false, false},
        {" ", 200, false, true},       {" ", 200, false, true},         {" ", 180, false, true},
        {" ", 400, false, true},
    };
    return panes;
}

std::vector<int> StatusPaneWidths(int barWidth, int tabsWidth) {
    const auto& panes = StatusPanes();
    std::vector<int> widths;
    int64_t fixed = tabsWidth, shrinking = 0;
    for (const StatusPane& pane : panes) {
        widths.push_back(pane.width == kTabsWidth ? tabsWidth : std::max(pane.width, 0));
        if (pane.width > 0) (pane.shrinks ? shrinking : fixed) += pane.width;
    }
    const int64_t room = std::max<int64_t>(0, int64_t{barWidth} - fixed - kMinMessageWidth);
    if (shrinking > room) {
        for (size_t i = 0; i < panes.size(); ++i)
            if (panes[i].shrinks) widths[i] = static_cast<int>(panes[i].width * room / shrinking);
    }
    int64_t used = 0;
    for (size_t i = 0; i < panes.size(); ++i)
        if (panes[i].width != kStretch) used += widths[i];
    widths[kMessagePane] = static_cast<int>(std::max<int64_t>(0, barWidth - used));
    return widths;
}
