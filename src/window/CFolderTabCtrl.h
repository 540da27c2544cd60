#pragma once
// The "List", "Queue" and "Log" tabs at the left end of the status bar: spreadsheet-style
// trapezoids hanging from a base line. A click on another tab selects it; the owner hears of a
// change before the strip shows it. Geometry: FolderTabLayout.
//
// UI thread only.
#include <wx/font.h>
#include <wx/window.h>

#include <functional>
#include <optional>
#include <string>

#include "window/FolderTabLayout.h"

class CFolderTabCtrl : public wxWindow {
public:
    using TabChanged = std::function<void(int newTab)>;

    CFolderTabCtrl(wxWindow* parent, wxWindowID id, TabChanged onChange);

    // Makes one tab per line of `lines` and lays them out.
    void Load(const std::string& lines);
    int DesiredWidth() const;
    int StripHeight() const { return height; }
    // Selects a tab; returns it, or -1 (and changes nothing) for an index outside the tabs.
    int SelectItem(int index);
    int Current() const { return current; }
    // The middle of a tab in the strip's client coordinates (0, 0 for none).
    wxPoint TabCentre(int index) const;
    int Next() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    int DrawTab(wxDC& dc, const TabShape& tab, bool selected);

    TabChanged onChange;
    std::optional<FolderTabLayout> layout;
    int current = 0;
    int height = 16;
    wxFont fontNormal;
    wxFont fontSelected;
};
