#pragma once
// Where a control sits, for the program's UI report: its centre on the screen as "x y", which
// the GUI tests click; "-" for no control. UI thread.
#include <wx/window.h>

#include <string>

std::string ReportCentre(const wxWindow* window);
