#include "window/CListRows.h"

// The list names the window as its main window; the pointer is compared, not used, so nothing
// depends on how the toolkit's private class is laid out.
wxWindow* RowsWindowOf(wxListCtrl& list) {
    for (wxWindow* child : list.GetChildren())
        if (static_cast<void*>(child) == static_cast<void*>(list.m_mainWin)) return child;
    return &list;
}
