#pragma once
// The toolkit's report list keeps its rows in a child window of its own, which gets the mouse
// and the keys (its coordinates are those HitTest takes). This finds it.
#include <wx/listctrl.h>

wxWindow* RowsWindowOf(wxListCtrl& list);
