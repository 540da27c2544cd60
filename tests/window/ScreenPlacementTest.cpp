/*
 * Tests how a saved WindowPlacement converts to and from a ScreenRect. The placement's coordinates
 * are offset by the work area's origin, while the rectangle holds a left, top, width and height.
 * Also tests KeepTitleBarOnDisplay, which moves a window back until its title bar lies on one of
 * the known displays.
 */
#include <gtest/gtest.h>

#include "window/ScreenPlacement.h"

TEST(ScreenPlacement, SavedRectangleIsRelativeToTheWorkArea) {
    WindowPlacement saved;
    saved.showCmd = kShowMaximised;
    saved.left = 100;
    saved.top = 50;
    saved.right = 900;
    saved.bottom = 650;
    // With the work area at (0, 30): left is 100, top is 50 + 30 = 80, width is 900 - 100 = 800
    // and height is 650 - 50 = 600.
    const ScreenRect rect = RectFromPlacement(saved, 0, 30);
    EXPECT_EQ(rect, (ScreenRect{100, 80, 800, 600}));
    const WindowPlacement back = PlacementFromRect(rect, true, 0, 30);
    EXPECT_EQ(back.length, 44);
    EXPECT_EQ(back.showCmd, kShowMaximised);
    EXPECT_EQ(back.left, 100);
    EXPECT_EQ(back.top, 50);
    EXPECT_EQ(back.right, 900);
    EXPECT_EQ(back.bottom, 650);
    // The bool picks the show state: true gives maximised, false gives normal.
    EXPECT_EQ(PlacementFromRect(rect, false, 0, 30).showCmd, kShowNormal);
}

TEST(ScreenPlacement, TitleBarIsKeptOnADisplay) {
    const std::vector<ScreenRect> one{{0, 0, 1920, 1080}};
    const std::vector<ScreenRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        ScreenRect window;
        std::vector<ScreenRect> displays;
        ScreenRect expected;
    };
    const Case cases[] = {
        {"inside", {100, 100, 800, 600}, one, {100, 100, 800, 600}},
        {"partly off the right, grip visible", {1800, 100, 800, 600}, one, {1800, 100, 800, 600}},
        {"beyond the right edge", {2500, 100, 800, 600}, one, {1120, 100, 800, 600}},
        {"beyond the bottom edge", {100, 1500, 800, 600}, one, {100, 480, 800, 600}},
        {"title bar above the screen", {100, -20, 800, 600}, one, {100, 0, 800, 600}},
        {"left of the screen", {-900, 100, 800, 600}, one, {0, 100, 800, 600}},
        {"larger than the screen", {-50, -50, 3000, 2000}, one, {0, 0, 1920, 1080}},
        {"on the second display", {2000, 100, 800, 600}, two, {2000, 100, 800, 600}},
        {"display unplugged", {3500, 100, 800, 600}, one, {1120, 100, 800, 600}},
        {"title bar below the second display", {3000, 1000, 800, 600}, two, {2400, 424, 800, 600}},
        {"no display known", {5000, 5000, 10, 10}, {}, {5000, 5000, 10, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(KeepTitleBarOnDisplay(c.window, c.displays), c.expected) << c.what;
}
