/*
 * Computes a window's centre on the screen; halving rounds down, so a window 101 pixels wide has
 * its centre at left + 50.
 */
#include "widgets/CWindowPoints.h"

wxPoint ScreenCentre(const wxWindow& window) {
    const wxRect rect = window.GetScreenRect();
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}
