#pragma once
// Points of windows on the screen, for the program's UI report (where a GUI test clicks).
#include <wx/window.h>

// The middle of the window, in screen coordinates.
wxPoint ScreenCentre(const wxWindow& window);
