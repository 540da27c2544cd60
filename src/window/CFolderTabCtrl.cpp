/*
 * Draws the tab strip and turns clicks into selections; all geometry comes from FolderTabLayout,
 * which Load builds from text widths measured in this window. Until Load has run there is no
 * layout: nothing is painted, clicks are ignored and the queries give their empty values.
 * SelectItem is the one path that changes the current tab, used both for clicks and by the owner,
 * and it calls onChange before current changes.
 */
#include "window/CFolderTabCtrl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <vector>

#include "widgets/CWxText.h"

CFolderTabCtrl::CFolderTabCtrl(wxWindow* parent, wxWindowID id, TabChanged changed)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      onChange(std::move(changed)) {
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    // The strip is as tall as a horizontal scroll bar: a scroll bar of 17 pixels gives height 17,
    // a 16-pixel font and a 14-pixel selected font; a bar of 8 pixels or less falls back to 16.
    height = scrollBar > 8 ? scrollBar : 16;
    fontNormal = wxFont(wxFontInfo(wxSize(0, height - 1)).Family(wxFONTFAMILY_SWISS));
    fontSelected = wxFont(wxFontInfo(wxSize(0, height - 3)).Family(wxFONTFAMILY_SWISS));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_PAINT, &CFolderTabCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CFolderTabCtrl::OnLeftDown, this);
}

void CFolderTabCtrl::Load(const std::string& lines) {
    const std::vector<std::string> texts = FolderTabLayout::SplitTexts(lines);
    wxClientDC dc(this);
    dc.SetFont(fontNormal);
    std::vector<int> widths;
    // Widths are measured in the unselected font, the larger of the two, so a label also fits when
    // its tab is selected.
    for (const std::string& text : texts) widths.push_back(dc.GetTextExtent(ToWx(text)).x);
    layout.emplace(texts, widths, height);
    // The minimum size makes the owner's layout leave room for every tab.
    SetMinSize(wxSize(DesiredWidth(), height));
    Refresh();
}

int CFolderTabCtrl::DesiredWidth() const { return layout ? layout->DesiredWidth() : 0; }

wxPoint CFolderTabCtrl::TabCentre(int index) const {
    // An index outside the tabs, or no layout yet, gives (0, 0).
    if (!layout || index < 0 || index >= static_cast<int>(layout->Tabs().size())) return {};
    const TabShape& tab = layout->Tabs()[index];
    return {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
}

int CFolderTabCtrl::Next() const { return layout ? layout->Next(current) : -1; }

int CFolderTabCtrl::SelectItem(int index) {
    if (!layout || index < 0 || index >= static_cast<int>(layout->Tabs().size())) return -1;
    if (onChange) onChange(index);  // the owner still sees the old tab as current
    current = index;
    Refresh();
    return index;
}

void CFolderTabCtrl::OnLeftDown(wxMouseEvent& event) {
    if (!layout) return;
    const int hit = layout->HitTest(event.GetX(), event.GetY());
    // A click on the current tab or between tabs changes nothing and calls no hook.
    if (hit >= 0 && hit != current) SelectItem(hit);
}

int CFolderTabCtrl::DrawTab(wxDC& dc, const TabShape& tab, bool selected) {
    const wxColour fill = wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE);
    const wxColour text = wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_BTNTEXT);
    const wxPen black(*wxBLACK, 1);
    const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1);
    wxPoint corners[4];
    // The layout's corners become the filled trapezoid; the outline is drawn over it below.
    for (size_t i = 0; i < tab.corners.size(); ++i) corners[i] = wxPoint(tab.corners[i].x, tab.corners[i].y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawPolygon(4, corners);

    const int L = tab.left, T = tab.top, R = tab.right, B = tab.bottom;
    dc.SetPen(black);
    // The outline: the left edge slants from the top corner 8 pixels right to the bottom, the
    // bottom edge is in the shadow colour, and the right edge slants back up; the top is left to
    // the base line OnPaint draws.
    dc.DrawLine(L, T, L + 8, B - 1);
    dc.SetPen(shadow);
    dc.DrawLine(L + 8, B - 1, R - 9, B - 1);
    dc.SetPen(black);
    dc.DrawLine(R - 9, B - 1, R - 1, T - 1);
    if (!selected) {
        dc.SetPen(shadow);
        // An unselected tab gets a second shadow line one pixel inside its right edge.
        dc.DrawLine(R - 10, B - 1, R - 2, T - 1);
    }
    dc.SetFont(selected ? fontSelected : fontNormal);
    dc.SetTextForeground(text);
    // The label is centred in the tab less 10 pixels on each side and 1 above and below: a tab
    // from 0 to 80 gives a box 60 pixels wide.
    const wxRect inner(L + 10, T + 1, R - L - 20, B - T - 2);
    dc.DrawLabel(ToWx(tab.text), inner, wxALIGN_CENTER);
    return R;
}

// Unselected tabs first, then the selected one over its neighbours, then the base line with a
// gap where the selected tab hangs from it (FolderTabLayout::PaintPlan).
void CFolderTabCtrl::OnPaint(wxPaintEvent&) {
    // The paint DC is made before the check, so the paint event is answered even when there is
    // nothing to draw.
    wxPaintDC dc(this);
    if (!layout) return;
    const int clientRight = GetClientSize().x;
    const TabPaint paint = layout->PaintPlan(current, clientRight);
    for (int tab : paint.tabs) DrawTab(dc, layout->Tabs()[tab], tab == paint.selected);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawLine(0, 0, paint.lineLeftEnd, 0);
    dc.DrawLine(paint.lineRightStart, 0, clientRight, 0);
}
