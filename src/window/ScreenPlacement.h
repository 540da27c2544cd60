#pragma once
// The main window's placement: turning the saved placement record into a window rectangle and
// back, and keeping a restored window where the user can reach it. The saved normal rectangle
// is relative to the work area (the screen less panels); the window toolkit works in screen
// coordinates.
#include <vector>

#include "store/OptionValues.h"

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The show command of a placement saved while the window was maximised.
constexpr int32_t kShowMaximised = 3;
constexpr int32_t kShowNormal = 1;

// The saved normal rectangle moved by the work area's top-left corner.
ScreenRect RectFromPlacement(const WindowPlacement& placement, int workX, int workY);
// The record to save for a window whose normal (not maximised) rectangle is `normal`.
WindowPlacement PlacementFromRect(const ScreenRect& normal, bool maximised, int workX, int workY);

// The title bar's height assumed when nothing better is known.
constexpr int kTitleBarHeight = 32;

// Keeps `window` unchanged when a grip of its title bar (the top `titleHeight` pixels, at least
// 64 pixels of them wide, or the whole width of a narrower window) lies on one of the
// `displays`. Otherwise it moves the window, shrunk to fit when larger, onto the display it
// overlaps most (the first display when it overlaps none). With no display it changes nothing.
ScreenRect KeepTitleBarOnDisplay(const ScreenRect& window, const std::vector<ScreenRect>& displays,
                                 int titleHeight = kTitleBarHeight);
