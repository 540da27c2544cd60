#pragma once
// Screen positions as the program's UI report writes them ("x y"), for the GUI tests' clicks.
// UI thread.
#include <wx/window.h>

#include <string>

std::string ScreenPointText(const wxPoint& point);
// The centre of a window on the screen.
std::string ScreenCentreText(const wxWindow& window);
