#include "window/StatusPanes.h"

#include <algorithm>
#include <cstdint>

const std::vector<StatusPane>& StatusPanes() {
    static const std::vector<StatusPane> panes = {
        {"", kTabsWidth, true, false, ""},
        {" Filter:", 200, false, false, ""},
        {"Ready...", kStretch, false, false, ""},
        {" ", 200, false, true, "99999 Sel."},
        {" ", 200, false, true, "Speed: 99999 KB/s"},
        {" ", 180, false, true, "MB: 9999999"},
        {" ", 400, false, true, "9999 Tasks / 999999 MB / 99:59 ETA"},
    };
    return panes;
}

namespace {
// Shrinks the shrinking panes by `cut` pixels in all, each in proportion to what it can spare
// above its floor.
void Shrink(std::vector<int>& widths, const std::vector<int>& floors, int64_t cut) {
    const auto& panes = StatusPanes();
    int64_t spare = 0;
    for (size_t i = 0; i < panes.size(); ++i)
        if (panes[i].shrinks) spare += widths[i] - floors[i];
    if (spare <= 0 || cut <= 0) return;
    cut = std::min(cut, spare);
    // Each pane's share is the step of the running total's rounded cut, so the shares add up to
    // `cut` exactly and none is more than a pixel off its proportion.
    int64_t spareSoFar = 0, cutSoFar = 0;
    for (size_t i = 0; i < panes.size(); ++i) {
        if (!panes[i].shrinks) continue;
        spareSoFar += widths[i] - floors[i];
        const int64_t cutHere = (spareSoFar * cut + spare / 2) / spare;
        widths[i] -= static_cast<int>(std::min<int64_t>(cutHere - cutSoFar, widths[i] - floors[i]));
        cutSoFar = cutHere;
    }
}
}  // namespace

std::vector<int> StatusPaneWidths(int barWidth, int tabsWidth, const std::vector<int>& readable) {
    const auto& panes = StatusPanes();
    std::vector<int> widths, floors(panes.size(), 0), none(panes.size(), 0);
    for (size_t i = 0; i < panes.size(); ++i) {
        const StatusPane& pane = panes[i];
        widths.push_back(pane.width == kTabsWidth ? tabsWidth : std::max(pane.width, 0));
        if (pane.shrinks && i < readable.size()) floors[i] = std::clamp(readable[i], 0, widths[i]);
    }
    const auto othersWidth = [&] {
        int64_t used = 0;
        for (size_t i = 0; i < panes.size(); ++i)
            if (panes[i].width != kStretch) used += widths[i];
        return used;
    };
    // First the message pane keeps its minimum while the shrinking panes stay readable; then it
    // gives way, down to nothing; last the shrinking panes go below readable.
    Shrink(widths, floors, othersWidth() + kMinMessageWidth - barWidth);
    Shrink(widths, none, othersWidth() - barWidth);
    widths[kMessagePane] = static_cast<int>(std::max<int64_t>(0, barWidth - othersWidth()));
    return widths;
}
