/*
 * Converts between the saved placement record and screen rectangles, and pulls a restored window
 * back onto a display when no grip of its title bar lies on any display. Overlap and area are
 * computed in 64 bits, so a coordinate plus a length or a product of two overlaps cannot overflow
 * int.
 */
#include "window/ScreenPlacement.h"

#include <algorithm>

namespace {
constexpr int kGripWidth = 64;

// Length shared by two spans, 0 when they are apart: spans 10+20 and 25+10 give begin 25, end 30,
// so 5.
int64_t Overlap(int start1, int length1, int start2, int length2) {
    const int64_t begin = std::max<int64_t>(start1, start2);
    const int64_t end = std::min<int64_t>(int64_t{start1} + length1, int64_t{start2} + length2);
    return std::max<int64_t>(0, end - begin);
}

int64_t OverlapArea(const ScreenRect& a, const ScreenRect& b) {
    return Overlap(a.x, a.width, b.x, b.width) * Overlap(a.y, a.height, b.y, b.height);
}

bool TitleBarOn(const ScreenRect& window, const ScreenRect& display, int titleHeight) {
    // A window 40 wide needs all 40 pixels on the display; a zero-width one needs 1.
    const int64_t grip = std::min(kGripWidth, std::max(window.width, 1));
    // The title bar's top must be inside the display, its bottom no lower than the display's
    // bottom, and enough of its width must overlap.
    return window.y >= display.y && int64_t{window.y} + titleHeight <= int64_t{display.y} + display.height &&
           Overlap(window.x, window.width, display.x, display.width) >= grip;
}
}  // namespace

ScreenRect RectFromPlacement(const WindowPlacement& placement, int workX, int workY) {
    // The record holds edges, so width and height are the differences of its right and left,
    // bottom and top.
    return {placement.left + workX, placement.top + workY, placement.right - placement.left,
            placement.bottom - placement.top};
}

WindowPlacement PlacementFromRect(const ScreenRect& normal, bool maximised, int workX, int workY) {
    WindowPlacement placement;
    placement.showCmd = maximised ? kShowMaximised : kShowNormal;
    placement.left = normal.x - workX;
    placement.top = normal.y - workY;
    placement.right = placement.left + normal.width;
    placement.bottom = placement.top + normal.height;
    return placement;
}

ScreenRect KeepTitleBarOnDisplay(const ScreenRect& window, const std::vector<ScreenRect>& displays, int titleHeight) {
    if (displays.empty()) return window;
    for (const ScreenRect& display : displays)
        if (TitleBarOn(window, display, titleHeight)) return window;

    // With no overlap anywhere bestArea stays 0 and the first display is kept; the strict
    // comparison also keeps the earlier display on equal areas.
    const ScreenRect* target = &displays.front();
    int64_t bestArea = 0;
    for (const ScreenRect& display : displays) {
        const int64_t area = OverlapArea(window, display);
        if (area > bestArea) {
            bestArea = area;
            target = &display;
        }
    }
    ScreenRect moved = window;
    // Size is clamped first so the position's upper bound leaves room for it: on a display at x 0,
    // 1920 wide, a window at x 2000, 800 wide, ends at x 1120.
    moved.width = std::clamp(window.width, 1, std::max(target->width, 1));
    moved.height = std::clamp(window.height, 1, std::max(target->height, 1));
    moved.x = std::clamp(window.x, target->x, target->x + target->width - moved.width);
    moved.y = std::clamp(window.y, target->y, target->y + target->height - moved.height);
    return moved;
}
